/*
 * Runs a quiz that asks for one card of a level's deck among a few choices and ends each round
 * with a sticker. Opening a level starts a round; ask picks a card, lays out the offers and
 * schedules the spoken words, and choose sends a press to the right or wrong answer. A right
 * answer leads, after a delay, to the next question or to the sticker. Delayed steps carry the
 * epoch they were scheduled in and do nothing once epoch_ has moved on, which is how a new
 * question, a sticker or closing cancels them.
 */
#include "app/lessons/find_it_game.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "app/lessons/lesson_table.h"
#include "app/lessons/stickers.h"
#include "platform/engine.h"
#include "platform/settings.h"

namespace kc {

namespace {

// A right answer is said again after this long, and the next question
// comes after the second; the card's word follows the question's words.
constexpr float kSayAgain = 0.5f, kNextQuestion = 1.2f, kWordAfterPrompt = 1.25f, kShake = 0.08f;
// A letter question's words are longer, and its right answer is said whole:
// "apple", "starts with", "A", then the next question.
constexpr float kWordAfterLetterPrompt = 1.5f, kStartsWith = 1.5f, kLetterName = 2.7f, kNextAfterLetter = 3.5f;
// The first question of a game waits for "Let's play!".
constexpr float kLetsPlay = 1.4f;
constexpr unsigned kRunnerSeed = 20261231u;
constexpr float kGrown = 1.25f, kShaken = 0.9f;

Node* find_child(const Node& node, const char* name) {
    for (Node* c : node.children())
        if (c->name() == name) return c;
    return nullptr;
}

// For nodes the scene has to provide: a missing one raises a Stop naming the parent's path, where
// find_child returns null and leaves the choice to the caller.
Node& child(const Node& node, const char* name) {
    if (Node* c = find_child(node, name)) return *c;
    throw Stop(node.path() + " has no " + name);
}

void set_text(Node& node, const std::string& value) {
    if (!node.text) throw Stop(node.path() + " has no text");
    node.text->set(value);
}

const Picture& picture_of(const Node& node) {
    if (!node.image || !node.image->picture()) throw Stop(node.path() + " has no picture");
    return *node.image->picture();
}

void set_picture(Node& node, const Picture& picture) {
    if (!node.image) throw Stop(node.path() + " has no image");
    node.image->set(picture);
}

}  // namespace

void findItGame::create() {
    if (!ctx().backend().deterministic()) random_.seed(std::random_device{}());
}

void findItGame::start() {
    if (!settings::games.on(ctx())) show_play_buttons(false);
}

// Hiding the buttons also closes a running game, so no game stays open once games are switched
// off. Levels count from 1 and the arrays from 0, hence level - 1.
void findItGame::show_play_buttons(bool on) {
    if (!on && open_) close();
    for (const StickerPage& page : sticker_pages()) {
        Node& play = *plays[std::size_t(page.level - 1)];
        if (on) play.show();
        else play.hide();
    }
}

// close() clears open_, so holding the key over many frames closes the game once. back_key_taken
// stays set until a restart clears it.
void findItGame::tick() {
    if (!open_ || !ctx().is_android() || !ctx().back_key_held()) return;
    back_key_taken = true;
    close();
}

// A missing child or text counts as an empty string, since a card need not carry every kind of
// label; word() below raises a Stop instead.
std::string findItGame::child_text(const Node& node, const char* name) const {
    const Node* c = find_child(node, name);
    return c && c->text ? c->text->style().value : std::string();
}

std::string findItGame::word(int card) const {
    const Node& n = deck()[card];
    if (!n.text) throw Stop(n.path() + " has no word");
    return n.text->style().value;
}

void findItGame::open(float number) {
    if (!settings::games.on(ctx())) return;
    const StickerPage* page = sticker_page(int(number));
    // The number arrives as a float, and comparing it back rejects fractions: 2.5 truncates to 2,
    // and a page for level 2 then fails the comparison.
    if (!page || float(page->level) != number) throw Stop("level " + std::to_string(number) + " has no game");
    level_ = page->level;
    // As the grown-ups' gate does, the runner asks what a script can answer:
    // each game it opens starts from its level's fixed seed, whatever was
    // played before. The window's choices differ every time.
    if (ctx().backend().deterministic()) random_.seed(kRunnerSeed + unsigned(level_));
    // This must come before the round starts, because pick_card falls back to card 0 and ask then
    // reads that card.
    if (deck().length() == 0) throw Stop("level " + std::to_string(level_) + " has an empty deck");
    board->show();
    reward->hide();
    open_ = true;
    size_ = 2;
    streak_ = 0;
    // No card has this index, so the first question may pick from the whole deck.
    last_card_ = -1;
    letsPlay->play();
    // Has to be set before new_round, whose call to ask uses it up.
    first_delay_ = kLetsPlay;
    new_round();
}

// Raising the epoch silences words and questions still waiting, and right_ = -1 makes choose
// ignore presses.
void findItGame::close() {
    ++epoch_;
    open_ = waiting_ = false;
    right_ = -1;
    reward->hide();
    board->hide();
}

// Keeps size_, streak_ and last_card_, so the next round goes on at the difficulty reached and
// does not open with the card just asked, unless the deck has only one.
void findItGame::again() {
    if (!open_) return;
    reward->hide();
    new_round();
}

void findItGame::new_round() {
    asked_.assign(std::size_t(deck().length()), false);
    asked_count_ = 0;
    ask();
}

// asked_count_ rises only after a right answer has been spoken, so letter questions begin once
// picture_questions questions are finished in this round.
bool findItGame::letter_question() const {
    return letters[std::size_t(level_ - 1)] && asked_count_ >= picture_questions;
}

// Prefers cards not yet asked in this round and leaves out the one asked last. With three cards
// all asked and card 2 the latest, it draws from 0 and 1.
int findItGame::pick_card() {
    std::vector<int> fresh, other;
    for (int c = 0; c < deck().length(); ++c) {
        if (c == last_card_) continue;
        (asked_[std::size_t(c)] ? other : fresh).push_back(c);
    }
    const std::vector<int>& from = fresh.empty() ? other : fresh;
    if (from.empty()) return 0;  // a deck of one card
    return from[draw(unsigned(from.size()))];
}

void findItGame::ask() {
    ++epoch_;
    waiting_ = false;
    misses_ = 0;
    card_ = pick_card();
    last_card_ = card_;
    asked_[std::size_t(card_)] = true;
    std::string thing = child_text(deck()[card_], "thing");
    bool letter = letter_question();
    if (letter) {
        offer_letters(card_);
        set_text(*question, "Which letter does " + thing + " start with?");
    } else {
        offer_pictures(card_, std::min(size_, std::min(deck().length(), most_choices)));
        set_text(*question, prompts[std::size_t(level_ - 1)] + " " + thing + "?");
    }
    AudioChannel& words = letter ? *letterVoice : *asks[std::size_t(level_ - 1)];
    AudioChannel& card = letter ? things[std::size_t(level_ - 1)][card_] : voice()[card_];
    // Reads the opening delay and zeroes it in one step, so only the first question after open
    // waits for it.
    float delay = std::exchange(first_delay_, 0.f);
    unsigned epoch = epoch_;
    if (delay > 0)
        ctx().wait(*this, delay, "ask", [this, epoch, &words] {
            if (epoch == epoch_) words.play();
        });
    else words.play();
    // Counted from now, not from the end of the prompt: the first picture question says its card
    // at 1.4 + 1.25 = 2.65, later ones at 1.25.
    ctx().wait(*this, delay + (letter ? kWordAfterLetterPrompt : kWordAfterPrompt), "say", [this, epoch, &card] {
        if (epoch == epoch_) card.play();
    });
    ctx().game_trace("ask " + word(card_) + " " + choices[right_].path());
}

// Cards bearing the same word as the asked one are left out, as they would look like right answers
// counted wrong. This can shrink the row: in a deck of four where one other card shares the word,
// two others remain and a count of 4 becomes 3.
void findItGame::offer_pictures(int card, int count) {
    std::vector<int> others;
    const std::string asked = word(card);
    for (int c = 0; c < deck().length(); ++c)
        if (c != card && word(c) != asked) others.push_back(c);
    count = std::min(count, int(others.size()) + 1);
    // A Fisher-Yates shuffle, so that the first count - 1 entries can serve as the wrong choices.
    for (int i = int(others.size()) - 1; i > 0; --i) std::swap(others[std::size_t(i)], others[draw(unsigned(i + 1))]);
    offers_.assign(std::size_t(count), Offer{});
    right_ = int(draw(unsigned(count)));
    // `next` moves on only at wrong places: with count 3 and right_ 1, the row is others[0], the
    // asked card, others[1].
    for (int i = 0, next = 0; i < count; ++i)
        offers_[std::size_t(i)].card = i == right_ ? card : others[std::size_t(next++)];
    place(count);
}

void findItGame::offer_letters(int card) {
    std::string thing = child_text(deck()[card], "thing");
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF. A card without a "thing" text falls back to 'A'.
    char first = thing.empty() ? 'A' : char(std::toupper(static_cast<unsigned char>(thing[0])));
    std::vector<char> letters_on_offer{first};
    // Repeated letters are drawn again, so the offers all differ. The loop can only end if
    // letter_choices is no more than 26.
    while (int(letters_on_offer.size()) < letter_choices) {
        char c = char('A' + draw(26));
        if (std::find(letters_on_offer.begin(), letters_on_offer.end(), c) == letters_on_offer.end())
            letters_on_offer.push_back(c);
    }
    // The offers keep their default card, which has to be negative: show_offer, right_answer and
    // wrong_answer tell a letter from a picture by that sign.
    offers_.assign(std::size_t(letter_choices), Offer{});
    right_ = int(draw(unsigned(letter_choices)));
    // Entry 0 is the right letter, so the wrong ones start at 1. With three choices and right_ 2,
    // the places take entries 1, 2 and 0.
    for (int i = 0, next = 1; i < letter_choices; ++i)
        offers_[std::size_t(i)].letter = std::string(1, letters_on_offer[std::size_t(i == right_ ? 0 : next++)]);
    place(letter_choices);
}

// The cards on offer stand in one row across the middle of the board.
void findItGame::place(int count) {
    // choose ignores any index from shown_ on, which keeps hidden choices from being answered.
    shown_ = count;
    const float width = choices[0].rect.w, gap = 40;
    // The row is count * (width + gap) - gap wide, as no gap follows the last card. Two cards 300
    // wide take 640, so on a design 1280 wide the row starts at 320.
    const float left = (float(ctx().engine().scene().design.width) - float(count) * (width + gap) + gap) / 2;
    for (int i = 0; i < choices.length(); ++i) {
        Node& choice = choices[i];
        if (i >= count) {
            choice.hide();
            continue;
        }
        choice.rect.x = left + float(i) * (width + gap);
        show_offer(i);
    }
}

void findItGame::show_offer(int i) {
    Node& choice = choices[i];
    const Offer& offer = offers_[std::size_t(i)];
    if (offer.card >= 0) {
        copy_card(deck()[offer.card], child(choice, "picture"), child(choice, "picture"));
    } else {
        Node& face = child(choice, "picture");
        set_picture(face, *tile);
        // The same nodes may have shown a picture card in an earlier question, so its texts are
        // emptied here; copy_card empties the letter in turn.
        set_text(child(face, "label"), "");
        set_text(child(face, "glyph"), "");
        set_text(child(face, "letter"), offer.letter);
    }
    // The last question may have left this choice grown, in mid-shake, glowing or sparkling, and
    // the shake steps still waiting no longer run to restore it.
    choice.set_local_scale(1, 1, 1);
    child(choice, "glow").hide();
    child(child(choice, "picture"), "sparkle").hide();
    choice.show();
}

// A choice or the sticker shows a card: its picture, and its label in
// the letters of its language.
void findItGame::copy_card(const Node& card, Node& picture, Node& texts) {
    // A card without a picture raises a Stop, while a missing label or glyph comes back empty and
    // blanks what the node showed before.
    set_picture(picture, picture_of(card));
    set_text(child(texts, "label"), child_text(card, "label"));
    set_text(child(texts, "glyph"), child_text(card, "glyph"));
    set_text(child(texts, "letter"), "");
}

void findItGame::choose(float choice) {
    int i = int(choice);
    // A number that names no choice raises a Stop even while the game is closed. Valid presses are
    // silently dropped when the game is closed, a right answer is being spoken, or no question
    // stands.
    if (float(i) != choice || i < 0 || i >= choices.length()) throw Stop("no choice " + std::to_string(choice));
    if (!open_ || waiting_ || right_ < 0 || i >= shown_) return;
    if (i == right_) right_answer(i);
    else wrong_answer(i);
}

void findItGame::right_answer(int i) {
    ctx().game_trace("answer right " + choices[i].path());
    // Blocks further presses until ask clears it, so one question cannot be answered right twice.
    waiting_ = true;
    cheer->play();
    choices[i].set_local_scale(kGrown, kGrown, 1);
    child(child(choices[i], "picture"), "sparkle").show();
    // Two right answers without a miss between them add one choice, up to most_choices. Starting
    // at 2, the second right answer makes it 3 and the fourth 4, if the limit allows.
    if (++streak_ >= 2) {
        streak_ = 0;
        size_ = std::min(size_ + 1, most_choices);
    }
    say_answer(epoch_, offers_[std::size_t(i)].card < 0);
}

// The word again; after a letter, the whole answer. Then the next question.
void findItGame::say_answer(unsigned epoch, bool letter) {
    AudioChannel& word = letter ? things[std::size_t(level_ - 1)][card_] : voice()[card_];
    ctx().wait(*this, kSayAgain, "say_again", [this, epoch, &word] {
        if (epoch == epoch_) word.play();
    });
    if (letter) {
        // `names` is indexed from 'A', so 'C' plays entry 2; the offered letter must lie in A to
        // Z.
        int name = offers_[std::size_t(right_)].letter[0] - 'A';
        ctx().wait(*this, kStartsWith, "starts_with", [this, epoch] {
            if (epoch == epoch_) startsWith->play();
        });
        ctx().wait(*this, kLetterName, "letter", [this, epoch, name] {
            if (epoch == epoch_) names[name].play();
        });
    }
    ctx().wait(*this, letter ? kNextAfterLetter : kNextQuestion, "next_question", [this, epoch] {
        if (epoch != epoch_) return;
        // A small deck shortens the round: with 3 cards it ends after at most 3 questions.
        if (++asked_count_ >= std::min(round_length, deck().length())) give_sticker();
        else ask();
    });
}

// Neither waiting_ nor the epoch changes here, so another choice can be pressed at once while the
// shake goes on.
void findItGame::wrong_answer(int i) {
    ctx().game_trace("answer wrong " + choices[i].path());
    streak_ = 0;
    const Offer& offer = offers_[std::size_t(i)];
    if (offer.card >= 0) voice()[offer.card].play();
    else tryAgain->play();
    // A little shake: the card squeezes and swells about its centre, then
    // stands still again.
    unsigned epoch = epoch_;
    // The scales are 0.9, 1.1, 0.95 and 1, set at 0, 0.08, 0.16 and 0.24. The last one restores
    // the normal size.
    const float steps[] = {kShaken, 2 - kShaken, (1 + kShaken) / 2, 1};
    for (int k = 0; k < 4; ++k) {
        float scale = steps[k];
        auto step = [this, epoch, i, scale] {
            if (epoch == epoch_) choices[i].set_local_scale(scale, scale, 1);
        };
        if (k == 0) step();
        else ctx().wait(*this, kShake * float(k), "shake", step);
    }
    // Testing for exactly 2 gives the hint and the easier size once per question, however many
    // misses follow. The smaller size, never below 2, takes effect with the next picture question.
    if (++misses_ == 2) {
        size_ = std::max(2, size_ - 1);
        child(choices[right_], "glow").show();
    }
}

void findItGame::give_sticker() {
    ++epoch_;
    // Presses are ignored from here on, but open_ stays true so that again() can start another
    // round.
    right_ = -1;
    for (int i = 0; i < choices.length(); ++i) choices[i].hide();
    const StickerPage* page = sticker_page(level_);
    if (!page) throw Stop("level " + std::to_string(level_) + " has no page in the sticker book");
    int count = stickers_earned(ctx().prefs(), *page);
    // While places are left, the count itself is the next place: with 3 earned, place 3 is filled
    // and 4 is written. Once the page is full, a random place is shown again and the count stays.
    int place = count < sticker_places ? count : int(draw(unsigned(sticker_places)));
    if (count < sticker_places) page->count->write(ctx(), ++count);
    copy_card(deck()[sticker_card(place, deck().length())], *sticker, *sticker);
    reward->show();
    cheer->play();
    wellDone->play();
    ctx().game_trace("sticker " + std::to_string(level_) + " " + std::to_string(count));
}

// Per-level fields carry the level in their name and sit at level - 1: a page for level 3 binds
// "play3" to entry 2.
void findItGame::register_class(ClassRegistry& classes) {
    ClassBuilder<findItGame> b("findItGame");
    for (const StickerPage& page : sticker_pages()) {
        const std::string n = std::to_string(page.level);
        const auto at = std::size_t(page.level - 1);
        b.field("play" + n, &findItGame::plays, at)
            .field("deck" + n, &findItGame::decks, at)
            .field("voices" + n, &findItGame::voices, at)
            .field("prompt" + n, &findItGame::prompts, at)
            .field("ask" + n, &findItGame::asks, at)
            .field("letters" + n, &findItGame::letters, at);
        // Only levels whose table row reports letters bind `things`, the words that letter
        // questions play, so a level flagged for letter questions must have such a row.
        if (level_table().at(at).letters()) b.field("things" + n, &findItGame::things, at);
    }
    classes.add(b.field("board", &findItGame::board)
                    .field("question", &findItGame::question)
                    .field("choices", &findItGame::choices)
                    .field("tile", &findItGame::tile)
                    .field("letterVoice", &findItGame::letterVoice)
                    .field("cheer", &findItGame::cheer)
                    .field("tryAgain", &findItGame::tryAgain)
                    .field("wellDone", &findItGame::wellDone)
                    .field("letsPlay", &findItGame::letsPlay)
                    .field("startsWith", &findItGame::startsWith)
                    .field("names", &findItGame::names)
                    .field("reward", &findItGame::reward)
                    .field("sticker", &findItGame::sticker)
                    .op("open", &findItGame::open)
                    .op("close", &findItGame::close)
                    .op("choose", &findItGame::choose)
                    .op("again", &findItGame::again)
                    .on_restart([] { back_key_taken = false; })
                    .build());
}

void register_find_it_game(ClassRegistry& classes) { findItGame::register_class(classes); }

}  // namespace kc
