// The grown-ups' record mode. Switched on in the parents' corner, it shows a
// record button on every narrated card and every letter of the Urdu board;
// that button opens the recorder on the sound of its channel: record up to
// three seconds, hear the take, keep it (the card then speaks in that voice)
// or discard it, or go back to the built-in voice. The mode is never kept
// across restarts, so a child never finds it on. Nor does it outlast the
// grown-up: switched on, it lasts while the grown-up goes from the corner to
// the cards and records, and ends when the corner closes again, or when the
// recorder has not been opened for `idle_seconds`.
#pragma once

#include <memory>

#include "platform/controller.h"
#include "platform/ref.h"
#include "platform/registry.h"
#include "platform/voice.h"

namespace kc {

class voiceRecorder : public Controller {
public:
    Ref<Node> panel;       // the recorder, drawn over everything
    Ref<Node> title;       // a text naming the card
    Ref<Node> letter;      // an Urdu letter's own glyph beside the title, shown for the letters
    Ref<Node> message;     // a text: what to do, or what went wrong
    RefArray<Node> meter;  // segments, left to right, lit by the input level
    Ref<Node> playButton, keepButton, discardButton, builtInButton;
    Ref<Node> modeLabel;           // a text: "Record voices: on" or "... off"
    RefArray<Node> modeSwitch;     // optional: the switch's on face and off face
    RefArray<Node> recordButtons;  // shown only in record mode
    RefArray<Node> recordWords;    // the text each record button's card shows, in the same order
    Ref<Node> archiveStatus;       // optional: a text in the corner, how an import or export goes
    static constexpr float idle_seconds = 10 * 60;
    static constexpr float progress_seconds = 0.1f;  // between two looks at an import's counts

    voiceRecorder();
    ~voiceRecorder() override;
    void start() override;
    void tick() override;
    void toggle_mode();
    // The menu's return from the parents' corner, by its home button or the back key.
    void corner_closed();
    void open(const std::string& channel_path);
    void record();
    void play();
    void keep();
    void discard();
    void use_built_in();
    void close();
    // The walk through a level's cards: the recorder on the level's next card.
    void next_card();
    void export_all();
    // Reads, checks and stages the archive on a thread of its own while the
    // corner shows how far it got; the staged recordings are put in place
    // on the main thread. Export and import wait until it ends.
    void import_all();
    bool importing() const { return import_ != nullptr; }

    static void register_class(ClassRegistry& classes);

private:
    void say(const std::string& text);
    void show_actions();
    void name_card(const std::string& channel_path);
    void show_level(float level);
    RecordingStore& store();
    void set_mode(bool on);
    void used();
    void end_when_idle();
    void show_status(const std::string& text);
    void show_progress();
    void finish_import();

    bool mode_ = false;
    bool switched_on_here_ = false;  // in this visit of the corner
    float last_used_ = 0;            // by the frame clock
    bool listening_ = false;
    std::string key_;
    std::string channel_;  // the channel the recorder is open on
    Clip take_;
    bool watching_ = false;  // a wait for the next look at the import's counts is set
    struct Import;
    std::unique_ptr<Import> import_;
};

}  // namespace kc
