// What the probes of bench/ share: finding a program's window by its title
// and telling whether it has drawn anything.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <optional>
#include <set>
#include <string>

namespace {

inline int ignore_x_error(Display*, XErrorEvent*) { return 0; }

inline std::optional<Window> find_window(Display* d, Window w, const std::string& title, int depth = 0) {
    char* name = nullptr;
    if (XFetchName(d, w, &name) && name) {
        bool match = title == name;
        XFree(name);
        XWindowAttributes a;
        if (match && XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable) return w;
    }
    if (depth > 3) return std::nullopt;
    Window root, parent, *children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &n)) return std::nullopt;
    std::optional<Window> found;
    for (unsigned i = 0; i < n && !found; ++i) found = find_window(d, children[i], title, depth + 1);
    if (children) XFree(children);
    return found;
}

// Rows across the window: drawn when they hold more than one colour.
inline bool drawn(Display* d, Window w) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a) || a.width < 2 || a.height < 2) return false;
    std::set<unsigned long> colours;
    for (int row = 1; row < 10; ++row) {
        XImage* img = XGetImage(d, w, 0, a.height * row / 10, unsigned(a.width), 1, AllPlanes, ZPixmap);
        if (!img) return false;
        for (int x = 0; x < a.width; x += 4) colours.insert(XGetPixel(img, x, 0));
        XDestroyImage(img);
        if (colours.size() > 1) return true;
    }
    return false;
}

}  // namespace
