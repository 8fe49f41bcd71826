// Where the program's content is: the shipped scene, its pictures, sounds
// and fonts. The program looks for it relative to itself, never through a
// path compiled in, so a build tree, an installed copy and a copy moved
// elsewhere each find their own.
#pragma once

#include <string>
#include <vector>

namespace kc {

// The folder holding the running program: /proc/self/exe where there is
// one, else the folder of argv[0]. Empty when neither says.
std::string program_dir(const char* argv0);

// The places a program in program_dir looks, in order: content/ beside it
// (a copy carried with the program; in the build tree, CMake's link to the
// source's content/), then the install prefix's share folder seen from its
// bin folder (../share/kidcards).
std::vector<std::string> content_candidates(const std::string& program_dir);

// The content folder: explicit_dir when given (and only it), else the first
// candidate holding a scene.json. Throws std::runtime_error naming every
// place searched when none has content.
std::string find_content(const std::string& explicit_dir, const std::string& program_dir);

}  // namespace kc
