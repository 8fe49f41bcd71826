// A controller made for the engine's tests: it records its steps and
// exercises each kind of reference.
#pragma once

#include "platform/controller.h"
#include "platform/registry.h"

namespace kc::testkit {

// Life-cycle steps are logged with the label, so a test can read from the log which probe did
// what, and in what order. The two static members are shared by all probes in the process.
class Probe : public Controller {
public:
    // Goes on counting across restarts, because the restart hook below resets the other static
    // alone.
    static inline int created = 0;
    static inline std::int32_t counter = 0;  // class-wide, put back by restart

    Ref<Node> target;
    RefArray<Node> panels;
    RefArray<Picture> pictures;
    Ref<ImageWidget> widget;
    Ref<AudioChannel> channel;
    RefArray<AudioChannel> channels;
    Ref<Slider> slider;
    Ref<ScrollView> view;
    std::string label;
    bool flag = false;
    // The bound of the loop in hide_all, set apart from the real size of panels. With count 3 and
    // two panels, the first two are hidden, index 2 faults, and the target is not shown.
    std::int32_t count = 0;
    float amount = 0;

    void create() override {
        ++created;
        ctx().log_info("create " + label);
    }
    void start() override { ctx().log_info("start " + label); }
    void tick() override {
        if (flag) ctx().log_info("tick " + label);
    }

    // Hides every panel in turn, then shows the target: a short array stops
    // it part-way with the panels before the fault hidden.
    void hide_all() {
        for (int i = 0; i < count; ++i) panels[i].hide();
        target->show();
    }
    void play() { channel->play(); }
    void picture() { widget->set(pictures[0]); }
    void say(const std::string& text) { ctx().log_info(text); }
    void set_amount(float v) {
        amount = v;
        ctx().set_pref_float("amount", v);
    }
    // The static is raised first and the new number stored, so the first bump after a restart
    // stores 1. show_counter reads the stored preference and not the static, so the two can
    // differ.
    void bump() { ctx().set_pref_int("counter", ++counter); }
    void wait_then_log() {
        ctx().log_info("waiting");
        ctx().wait(*this, 0.5f, "wait_then_log", [this] { ctx().log_info("resumed"); });
    }
    void open(const std::string& url) { ctx().open_url(url); }
    void show_counter() { ctx().log_info(std::to_string(ctx().pref_int("counter", 0))); }
    void fail_plainly() { throw std::out_of_range("vector index"); }
};

// Fields and ops are reached by the strings given here, so a new member of Probe stays unknown to
// the registry until it is added. Each call builds a fresh registry, but the statics are still
// shared.
inline ClassRegistry probe_classes() {
    ClassRegistry r;
    r.add(ClassBuilder<Probe>("Probe")
              .field("target", &Probe::target)
              .field("panels", &Probe::panels)
              .field("pictures", &Probe::pictures)
              .field("widget", &Probe::widget)
              .field("channel", &Probe::channel)
              .field("channels", &Probe::channels)
              .field("slider", &Probe::slider)
              .field("view", &Probe::view)
              .field("label", &Probe::label)
              .field("flag", &Probe::flag)
              .field("count", &Probe::count)
              .field("amount", &Probe::amount)
              .op("hide_all", &Probe::hide_all)
              .op("play", &Probe::play)
              .op("picture", &Probe::picture)
              .op("say", &Probe::say)
              .op("set_amount", &Probe::set_amount)
              .op("bump", &Probe::bump)
              .op("wait_then_log", &Probe::wait_then_log)
              .op("open", &Probe::open)
              .op("show_counter", &Probe::show_counter)
              .op("fail_plainly", &Probe::fail_plainly)
              .on_restart([] { Probe::counter = 0; })
              .build());
    return r;
}

}  // namespace kc::testkit
