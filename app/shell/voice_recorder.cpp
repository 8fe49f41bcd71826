/*
 * Records a grown-up's voice for a card and moves whole sets of recordings in and out of an
 * archive. open() picks the recording key that keep() and use_built_in() then work on; record()
 * starts the input, and tick() turns the finished recording into `take_`, which stays in memory
 * until it is kept or dropped. Record mode ends when the corner closes or when an idle check finds
 * it unused. An import runs on its own thread where it can, and `import_` being set holds off
 * another import or an export until finish_import() clears it.
 */
#include "app/shell/voice_recorder.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <system_error>
#include <thread>

#include "app/shell/shell.h"
#include "platform/engine.h"
#include "platform/recordings.h"
#include "platform/voice_input.h"

namespace kc {

namespace {

void set_text(const Ref<Node>& node, const std::string& text) {
    Node& n = *node;
    if (!n.text) throw Stop(n.path() + " has no text");
    n.text->set(text);
}

void shown(Node& node, bool on) {
    if (on) node.show();
    else node.hide();
}

}  // namespace

// The import under way. Its thread owns `staged` until it posts the
// finish to the main queue, its last step.
struct voiceRecorder::Import {
    ImportProgress progress;
    StagedImport staged;
    std::thread worker;
};

// Defined here and not in the header because `import_` can only delete an Import where that struct
// is complete.
voiceRecorder::voiceRecorder() = default;

// Closing the corner or the program mid-import stops the import at its
// next entry; the staged folder goes with it.
voiceRecorder::~voiceRecorder() {
    if (!import_) return;
    import_->progress.stop = true;
    // The worker uses the Import and the store by reference, and destroying a std::thread that is
    // still joinable ends the program, so this waits for it.
    if (import_->worker.joinable()) import_->worker.join();
}

RecordingStore& voiceRecorder::store() {
    RecordingStore* s = ctx().backend().recordings();
    if (!s) throw Stop("this device keeps no recordings");
    return *s;
}

// set_mode() calls this too, so the label and the switch faces are drawn from `mode_` in one
// place.
void voiceRecorder::start() {
    set_text(modeLabel, std::string("Record voices: ") + (mode_ ? "on" : "off"));
    if (modeSwitch.is_set()) {
        shown(modeSwitch[0], mode_);
        shown(modeSwitch[1], !mode_);
    }
}

void voiceRecorder::toggle_mode() {
    set_mode(!mode_);
    // Lets the corner_closed() of this visit leave the mode on; the close after a later visit ends
    // it, unless it was switched on anew there.
    switched_on_here_ = mode_;
    if (mode_) used();
}

void voiceRecorder::set_mode(bool on) {
    if (on == mode_) return;
    mode_ = on;
    for (int i = 0; i < recordButtons.length(); ++i) shown(recordButtons[i], mode_);
    start();
}

// Each use sets a wait of its own, and the check compares with the latest use. Used at 0 s and at
// 300 s, the check at 600 s sees only 300 s gone and leaves the mode on; the one at 900 s ends it.
void voiceRecorder::used() {
    last_used_ = ctx().time();
    ctx().wait(*this, idle_seconds, "record mode's end", [this] { end_when_idle(); });
}

// An open recorder keeps the mode on however long it stays open; close() calls used(), which
// starts a full idle time again.
void voiceRecorder::end_when_idle() {
    if (mode_ && !panel->shown() && ctx().time() - last_used_ >= idle_seconds) set_mode(false);
}

// Lights one segment for every 50 / n dB above -50 dBFS.
void voiceRecorder::show_level(float level) {
    int n = meter.length();
    // Silence is set to -100 dB because log10(0) is not finite, and the clamp then lights nothing.
    // With 10 segments a level of 0.05 is about -26 dB, which gives 24 / 50 * 10 = 4.8, rounded up
    // to 5 lit.
    float db = level > 0 ? 20 * std::log10(level) : -100;
    int lit = std::clamp(static_cast<int>(std::ceil((db + 50) / 50 * static_cast<float>(n))), 0, n);
    for (int i = 0; i < n; ++i)
        if (meter[i].shown() != (i < lit)) shown(meter[i], i < lit);
}

void voiceRecorder::say(const std::string& text) { set_text(message, text); }

// A take waiting for a decision hides the built-in button: going back is offered only with no take
// and with a recording stored under the key.
void voiceRecorder::show_actions() {
    bool have_take = !take_.samples.empty();
    shown(*playButton, have_take);
    shown(*keepButton, have_take);
    shown(*discardButton, have_take);
    shown(*builtInButton, !have_take && store().has(key_));
}

// The title names the card by the word it shows, found through the record
// button that opens this channel; an Urdu letter shows its own glyph, which
// the title's font has not.
void voiceRecorder::name_card(const std::string& channel_path) {
    for (int i = 0; i < recordButtons.length(); ++i) {
        const Button* b = recordButtons[i].button.get();
        if (!b || b->click.text != channel_path) continue;
        Node& word = recordWords[i];
        if (!word.text) throw Stop(word.path() + " has no text");
        const TextStyle& shown_text = word.text->style();
        bool urdu = shown_text.font == "urdu";
        set_text(title, urdu ? "Your voice for this letter" : "Your voice for " + shown_text.value);
        if (urdu) {
            set_text(letter, shown_text.value);
            letter->show();
        } else if (letter->shown()) {
            letter->hide();
        }
        return;
    }
    throw Stop("no record button opens " + channel_path);
}

void voiceRecorder::open(const std::string& channel_path) {
    Node* channel = ctx().engine().scene().find(channel_path);
    if (!channel || !channel->audio || !channel->audio->clip) throw Stop("no sound channel at " + channel_path);
    channel_ = channel_path;
    key_ = channel->audio->clip->voices().back().recording_key;  // the chosen language's, the last of two
    take_ = {};
    listening_ = false;
    name_card(channel_path);
    say(store().has(key_) ? "This card speaks in your voice. Record again, or use the built-in voice."
                          : "Press Record and say the word.");
    show_level(0);
    show_actions();
    panel->show();
    used();
}

void voiceRecorder::record() {
    VoiceInput* input = ctx().backend().voice_input();
    std::string problem = kNoMicrophone;
    take_ = {};
    show_actions();
    if (!input || !input->start(kMaxTakeSeconds, &problem)) return say(problem);
    listening_ = true;
    say("Listening...");
}

void voiceRecorder::corner_closed() {
    if (!switched_on_here_) set_mode(false);
    switched_on_here_ = false;
    // The next visit starts without the last one's result; an import under way goes on showing its counts.
    if (!importing() && archiveStatus.is_set() && archiveStatus->text && !archiveStatus->text->style().value.empty())
        show_status("");
}

void voiceRecorder::tick() {
    if (!listening_) return;
    VoiceInput& input = *ctx().backend().voice_input();
    show_level(input.level());
    if (input.running()) return;
    // Cleared as soon as the input has stopped, so later ticks return at once and finish() is
    // called once for a recording.
    listening_ = false;
    show_level(0);
    take_ = prepare_take(input.finish());
    say(take_.samples.empty() ? "No voice was heard. Try again, a little closer."
                              : "Play it, then keep it or discard it.");
    show_actions();
}

void voiceRecorder::play() {
    if (take_.samples.empty()) return;
    if (VoiceInput* input = ctx().backend().voice_input()) input->play(take_);
}

void voiceRecorder::keep() {
    if (take_.samples.empty()) return;
    bool ok = store().keep(key_, take_);
    take_ = {};
    say(ok ? "Kept. The card now speaks in your voice." : "The recording could not be kept.");
    show_actions();
}

void voiceRecorder::discard() {
    take_ = {};
    say("Discarded. Press Record to try again.");
    show_actions();
}

void voiceRecorder::use_built_in() {
    store().remove(key_);
    say("The built-in voice is back.");
    show_actions();
}

void voiceRecorder::close() {
    if (listening_) {
        listening_ = false;
        // The result is dropped: closing in the middle of a recording leaves no take.
        ctx().backend().voice_input()->finish();
    }
    take_ = {};
    panel->hide();
    used();
}

void voiceRecorder::next_card() {
    // The level is the path up to its first slash: "level5/b" gives "level5", and a path with no
    // slash gives itself whole.
    auto level_of = [](const std::string& path) { return path.substr(0, path.find('/')); };
    // Relies on `recordButtons` standing in card order. The last button has no next one; that, a
    // next button in another level and one with no channel path all lead to the closing message.
    for (int i = 0; i + 1 < recordButtons.length(); ++i) {
        const Button* here = recordButtons[i].button.get();
        if (!here || here->click.text != channel_) continue;
        Node& next = recordButtons[i + 1];
        if (level_of(next.path()) != level_of(recordButtons[i].path()) || !next.button || !next.button->click.text)
            break;
        return open(*next.button->click.text);
    }
    say("That was the last card of this level.");
}

namespace {

std::string voices(int n) { return std::to_string(n) + (n == 1 ? " voice" : " voices"); }

}  // namespace

void voiceRecorder::show_status(const std::string& text) {
    if (archiveStatus.is_set()) set_text(archiveStatus, text);
}

void voiceRecorder::export_all() {
    if (importing()) return;
    const auto archive = store().archive_path();
    int count = 0;
    std::string problem;
    if (store().export_to(archive, &count, &problem))
        show_status("Exported " + voices(count) + " to " + archive.filename().string() + ".");
    else show_status("Nothing was exported: " + problem + ".");
}

void voiceRecorder::import_all() {
    if (importing()) return;
    // Collected before the worker starts, so it gets its own set of keys and need not read the
    // scene.
    std::set<std::string> playable;
    for (const auto& [key, sound] : ctx().engine().scene().sounds) playable.insert(key);
    import_ = std::make_unique<Import>();
    Import& job = *import_;
    const RecordingStore& from = store();
    MainQueue& queue = ctx().main_queue();
    // std::thread copies this closure, so `run` is still whole for the direct call below. `job`
    // may be a reference because the Import lives on the heap and is freed only after the join.
    // `life` tells the queued finish whether the controller still exists before `this` is used.
    auto run = [&job, &from, &queue, archive = from.archive_path(), playable = std::move(playable), life = lifetime(),
                this] {
        try {
            job.staged = from.stage_import(archive, &playable, &job.progress);
        } catch (const std::exception& e) {
            // An exception that left a thread's function would end the program, so it becomes a
            // problem in a fresh result, without whatever was half staged.
            job.staged = {};
            job.staged.archive = archive;
            job.staged.problem = "the voices could not be read";
            job.staged.detail = e.what();
        }
        queue.fulfil([life, this] {
            if (!life.expired()) finish_import();
        });
    };
    show_status("Importing voices...");
    // Called before the worker exists, so its fulfil() cannot come ahead of this expect().
    queue.expect();
    try {
        job.worker = std::thread(run);
    } catch (const std::system_error&) {
        run();  // no threads here (the browser): the import runs to its end at once
    }
    // A wait left by an import that has just ended may still be pending. It will pick up this
    // import, so no second chain of looks is started.
    if (!watching_) ctx().wait(*this, progress_seconds, "import's progress", [this] { show_progress(); });
    watching_ = true;
}

void voiceRecorder::show_progress() {
    watching_ = importing();
    if (!watching_) return;
    const ImportProgress& p = import_->progress;
    // Each count is read once, so the text shows the same numbers that were tested. With a total
    // of 40, 12 checked says "Checking voices: 12 of 40"; 40 checked and 7 written says "Importing
    // voices: 7 of 40". While the total is 0 the earlier text stays.
    const int total = p.total, checked = p.checked, written = p.written;
    if (total > 0 && checked < total)
        show_status("Checking voices: " + std::to_string(checked) + " of " + std::to_string(total));
    else if (total > 0) show_status("Importing voices: " + std::to_string(written) + " of " + std::to_string(total));
    ctx().wait(*this, progress_seconds, "import's progress", [this] { show_progress(); });
}

void voiceRecorder::finish_import() {
    // Posting the finish is the worker's last step, so this wait is short; only after it may
    // `staged` be taken and the Import freed.
    if (import_->worker.joinable()) import_->worker.join();
    StagedImport staged = std::move(import_->staged);
    import_.reset();
    std::string problem;
    // Above 0 is the number of voices imported, 0 means an archive with none, and below 0 a
    // failure told in `problem`.
    int count = store().finish_import(std::move(staged), &problem);
    if (count > 0) show_status("Imported " + voices(count) + ".");
    else if (count == 0) show_status("Nothing was imported: the archive holds no voices.");
    else show_status("Nothing was imported: " + problem + ".");
}

void voiceRecorder::register_class(ClassRegistry& classes) {
    classes.add(ClassBuilder<voiceRecorder>("voiceRecorder")
                    .field("panel", &voiceRecorder::panel)
                    .field("title", &voiceRecorder::title)
                    .field("letter", &voiceRecorder::letter)
                    .field("message", &voiceRecorder::message)
                    .field("meter", &voiceRecorder::meter)
                    .field("playButton", &voiceRecorder::playButton)
                    .field("keepButton", &voiceRecorder::keepButton)
                    .field("discardButton", &voiceRecorder::discardButton)
                    .field("builtInButton", &voiceRecorder::builtInButton)
                    .field("modeLabel", &voiceRecorder::modeLabel)
                    .field("modeSwitch", &voiceRecorder::modeSwitch)
                    .field("recordButtons", &voiceRecorder::recordButtons)
                    .field("recordWords", &voiceRecorder::recordWords)
                    .field("archiveStatus", &voiceRecorder::archiveStatus)

                    .op("toggle_mode", &voiceRecorder::toggle_mode)
                    .op("corner_closed", &voiceRecorder::corner_closed)
                    .op("open", &voiceRecorder::open)
                    .op("record", &voiceRecorder::record)
                    .op("play", &voiceRecorder::play)
                    .op("keep", &voiceRecorder::keep)
                    .op("discard", &voiceRecorder::discard)
                    .op("use_built_in", &voiceRecorder::use_built_in)
                    .op("close", &voiceRecorder::close)
                    .op("next_card", &voiceRecorder::next_card)
                    .op("export_all", &voiceRecorder::export_all)
                    .op("import_all", &voiceRecorder::import_all)
                    .build());
}

void register_voice_recorder(ClassRegistry& classes) { voiceRecorder::register_class(classes); }

}  // namespace kc
