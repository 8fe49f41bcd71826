// The "find it" game of a level: the app names one of the level's cards
// ("Where is the cat?") and shows a few of them; the child taps the one
// named. One object plays every level's game on one board: the scene
// generator makes each level's Play button and deck from the level's cards.
//
// A round is five questions (fewer when the deck is smaller), each card
// asked at most once a round and never twice in a row. It starts with two
// cards, grows to three and four after two right answers in a row and
// shrinks again after two misses in one question. A miss costs nothing: the
// card tapped says its word, and after two misses the right card glows. The
// round's end gives a sticker for the level's page of the sticker book.
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "app/lessons/lesson_table.h"
#include "platform/controller.h"
#include "platform/ref.h"
#include "platform/registry.h"

namespace kc {

class findItGame : public Controller {
public:
    static constexpr int most_choices = 4;
    static constexpr int round_length = 5;
    // The letter lessons ask this many picture questions before the letters.
    static constexpr int picture_questions = 3;
    static constexpr int letter_choices = 3;

    // What each level's game is made of, by level number less one; only the
    // levels with a page in the sticker book have a game (fields "play6",
    // "deck6", ...).
    std::array<Ref<Node>, level_count> plays;                // the level's Play button
    std::array<RefArray<Node>, level_count> decks;           // hidden: each card's word (text), picture,
                                                             // "label" or "glyph" and "thing" texts
    std::array<RefArray<AudioChannel>, level_count> voices;  // each card's own voice
    std::array<std::string, level_count> prompts;            // the question's first words ("Where is the")
    std::array<Ref<AudioChannel>, level_count> asks;         // their voice
    std::array<bool, level_count> letters{};                 // also ask which letter a word starts with
    // The letter lessons' words said alone ("apple"), which the letter
    // questions ask about: the card's own voice ("A for apple") gives the
    // answer away. Fields "things2", "things23".
    std::array<RefArray<AudioChannel>, level_count> things;

    // The board, shared by every level's game.
    Ref<Node> board;         // drawn over the levels; hidden while closed
    Ref<Node> question;      // a text: the question asked
    RefArray<Node> choices;  // the cards on offer: tiles with a "picture" (holding "label", "glyph"
                             // and "letter" texts and a "sparkle") and a "glow"
    Ref<Picture> tile;       // the face of a letter choice
    Ref<AudioChannel> letterVoice, cheer, tryAgain, wellDone, letsPlay;
    Ref<AudioChannel> startsWith;  // "apple starts with A", after a right letter
    RefArray<AudioChannel> names;  // the letters A to Z said
    Ref<Node> reward;              // the round's end: the sticker and its stars
    Ref<Node> sticker;             // a picture with "label", "glyph" and "letter" texts

    static constexpr bool pure_tick = true;
    void create() override;
    void start() override;
    // The Android back key leaves the game for its level.
    void tick() override;

    // The Play button of level `number`.
    void open(float number);
    // The games turned on or off.
    void show_play_buttons(bool on);
    void close();
    // The menu's return closes an open game with its level.
    void leave_level() {
        if (open_) close();
    }
    void choose(float choice);
    void again();

    bool playing() const { return open_; }
    int level() const { return level_; }
    // The card on offer at choice `i` is the one asked for.
    bool right_choice(int i) const { return i == right_; }
    // The choice that answers the open question, or -1 when none is open.
    int answer() const { return open_ && !waiting_ ? right_ : -1; }
    int shown_choices() const { return shown_; }

    // Set when a game took the back key, until the key is let go: the menu
    // then leaves the level only at the next press.
    static inline bool back_key_taken = false;
    static void register_class(ClassRegistry& classes);

private:
    struct Offer {
        int card = -1;       // the deck card on offer, or -1 for a letter
        std::string letter;  // the letter on offer in a letter question
    };

    void new_round();
    void ask();
    int pick_card();
    bool letter_question() const;
    void offer_pictures(int card, int count);
    void offer_letters(int card);
    void place(int count);
    void show_offer(int i);
    void copy_card(const Node& card, Node& picture, Node& texts);
    const RefArray<Node>& deck() const { return decks[std::size_t(level_ - 1)]; }
    RefArray<AudioChannel>& voice() { return voices[std::size_t(level_ - 1)]; }
    void right_answer(int i);
    void say_answer(unsigned epoch, bool letter);
    void wrong_answer(int i);
    void give_sticker();
    std::string word(int card) const;
    std::string child_text(const Node& node, const char* child) const;
    unsigned draw(unsigned n) { return unsigned(random_() % n); }

    std::mt19937 random_;
    std::vector<Offer> offers_;
    std::vector<bool> asked_;
    bool open_ = false, waiting_ = false;
    int right_ = -1, shown_ = 0, size_ = 2, streak_ = 0, misses_ = 0;
    int level_ = 0, asked_count_ = 0, last_card_ = -1, card_ = -1;
    float first_delay_ = 0;
    unsigned epoch_ = 0;  // a timed step of an earlier question does nothing
};

}  // namespace kc
