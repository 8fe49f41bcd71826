// The card carousel that every lesson level is: a row of cards, each a panel
// with its narration and its skin (three pictures put into the three image
// widgets that all cards share), stepped with next and previous or jumped to
// with one selector per card. Lessons differ only in their profile, a plain
// table of data, and in the few steps the letter lessons add around these.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/controller.h"
#include "platform/ref.h"
#include "platform/registry.h"

namespace kc {

// Where a widget takes its picture index from: the card on screen, or the
// skin counter (in a selector, the counter that the selector writes).
enum class SkinSource { card, counter };

// How far the stop and hide loops run: over the lesson's cards, or over the
// whole array, however long the scene made it.
enum class LoopBound { cards, whole_array };

// The button state a selector leaves: at the first card the previous button
// is hidden, at the last the next button, in between both are shown.
enum class Buttons { first, middle, last };

struct CardSelector {
    std::string name;
    int card = 0;
    std::int32_t skin = 0;  // the skin counter it writes
    Buttons buttons = Buttons::middle;
    bool narrated = true;  // false: it neither stops nor plays any narration
    int hide_bound = 0;    // hides panels below this; 0 takes the lesson's own bound
};

struct CarouselProfile {
    int cards = 10;
    std::int32_t next_cycle = 3;  // in next, the skin counter goes back to 0 on reaching this
    std::int32_t prev_wrap = 2;   // in prev, what the skin counter becomes when it goes below 0
    LoopBound stop_bound = LoopBound::cards;
    LoopBound hide_bound = LoopBound::cards;
    SkinSource z = SkinSource::card;
    SkinSource x = SkinSource::card;
    SkinSource y = SkinSource::card;
    std::string next_button = "b";
    std::string prev_button = "b1";
    std::string narration = "oneaudio";  // empty: the cards are silent
    bool has_back = false;
    bool back_key_stop = false;  // the tick runs Back while the Android back key is held
    bool menu_resets = true;     // the menu's return puts this lesson back to card 0
    std::vector<CardSelector> selectors;
};

// Self names the lesson class; it supplies its own statics (card(), skin())
// and its profile(), and may replace the hooks below.
template <class Self>
class Carousel : public Controller {
public:
    RefArray<Node> panels;
    RefArray<Picture> cross;  // shown in y
    RefArray<Picture> back;   // shown in x
    RefArray<Picture> bg;     // shown in z
    Ref<ImageWidget> x, y, z;
    Ref<Node> next_button, prev_button;
    RefArray<AudioChannel> narration;

    // The statics and buttons are written only once the card is on screen,
    // so a stop part-way leaves the old position in place.
    void select(const CardSelector& s) {
        self().before_select(s);
        show_card(s.card, s.skin, s.narrated, s.hide_bound);
        Self::card() = s.card;
        Self::skin() = s.skin;
        self().set_buttons(s.buttons);
        self().after_select(s);
    }

    // next and prev move the position and the buttons before touching any
    // array, so a stop in the display keeps the new position.
    void next() {
        const std::int32_t old = Self::card();
        const int cards = Self::profile().cards;
        Self::card() = step(old, +1);
        if (old == cards - 2) {
            next_button->hide();
        } else if (old >= 0 && old <= cards - 3) {
            next_button->show();
            prev_button->show();
        }
        const std::int32_t skin = Self::skin() + 1;
        Self::skin() = skin >= Self::profile().next_cycle ? 0 : skin;
        show_card(Self::card(), Self::skin());
    }

    void prev() {
        const std::int32_t old = Self::card();
        const int cards = Self::profile().cards;
        Self::card() = step(old, -1);
        if (old == 1) {
            prev_button->hide();
        } else if (old >= 2 && old <= cards - 1) {
            next_button->show();
            prev_button->show();
        }
        const std::int32_t skin = Self::skin() - 1;
        Self::skin() = skin < 0 ? Self::profile().prev_wrap : skin;
        show_card(Self::card(), Self::skin());
    }

    // Silences every narration channel, however many the scene gave.
    void Back() {
        for (int i = 0; i < narration.length(); ++i) narration[i].stop();
    }

    // The menu opens a level at card 0 without touching the skin or the
    // buttons; the tick puts them in place.
    static constexpr bool pure_tick = true;
    void tick() override {
        if (Self::profile().back_key_stop && ctx().is_android() && ctx().back_key_held()) Back();
        settle_first_card();
    }

    // At card 0: the buttons of the first card and, at skin 0, its pictures.
    // The menu runs it too when it opens the level, so that a press in the
    // same frame finds the buttons matching the card.
    void settle_first_card() {
        if (Self::card() != 0) return;
        self().first_card_buttons();
        if (Self::skin() != 0) return;
        z->set(bg[0]);
        x->set(back[0]);
        y->set(cross[0]);
        expect_beside(0, 0);
    }

    // Hooks a lesson may replace.
    void before_select(const CardSelector&) {}
    void after_select(const CardSelector&) {}
    void first_card_buttons() {
        prev_button->hide();
        next_button->show();
    }
    void set_buttons(Buttons which) {
        switch (which) {
            case Buttons::first:
                prev_button->hide();
                next_button->show();
                break;
            case Buttons::middle:
                next_button->show();
                prev_button->show();
                break;
            case Buttons::last:
                next_button->hide();
                prev_button->show();
                break;
        }
    }

    // The fields every card lesson shares, in declaration order: the panels,
    // the three picture arrays, the three widgets and the two buttons.
    static void add_card_fields(ClassBuilder<Self>& b) {
        const CarouselProfile& p = Self::profile();
        b.field("panels", &Carousel::panels)
            .field("cross", &Carousel::cross)
            .field("back", &Carousel::back)
            .field("bg", &Carousel::bg)
            .field("x", &Carousel::x)
            .field("y", &Carousel::y)
            .field("z", &Carousel::z)
            .field(p.next_button, &Carousel::next_button)
            .field(p.prev_button, &Carousel::prev_button);
    }
    static void add_fields(ClassBuilder<Self>& b) {
        add_card_fields(b);
        if (!Self::profile().narration.empty()) b.field(Self::profile().narration, &Carousel::narration);
    }

protected:
    void show_card(int k, std::int32_t skin, bool narrated = true, int hide_bound = 0) {
        const CarouselProfile& p = Self::profile();
        const bool voiced = narrated && !p.narration.empty();
        if (voiced) {
            const int stop_to = p.stop_bound == LoopBound::cards ? p.cards : narration.length();
            for (int i = 0; i < stop_to; ++i)
                if (i != k) narration[i].stop();
        }
        const int hide_to = hide_bound > 0 ? hide_bound : p.hide_bound == LoopBound::cards ? p.cards : panels.length();
        for (int i = 0; i < hide_to; ++i)
            if (i != k) panels[i].hide();
        z->set(bg[pick(p.z, k, skin)]);
        x->set(back[pick(p.x, k, skin)]);
        y->set(cross[pick(p.y, k, skin)]);
        expect_beside(k, skin);
        panels[k].show();
        if (voiced) narration[k].play();
    }

private:
    // The skins next and prev would put in place from card k at this skin.
    void expect_beside(int k, std::int32_t skin) {
        const CarouselProfile& p = Self::profile();
        const std::int32_t after = skin + 1 >= p.next_cycle ? 0 : skin + 1;
        const std::int32_t before = skin - 1 < 0 ? p.prev_wrap : skin - 1;
        auto expect = [&](ImageWidget& widget, const RefArray<Picture>& pictures, SkinSource source) {
            widget.expect_next(k + 1 < p.cards ? pictures.find(pick(source, k + 1, after)) : nullptr,
                               k > 0 ? pictures.find(pick(source, k - 1, before)) : nullptr);
        };
        expect(*z, bg, p.z);
        expect(*x, back, p.x);
        expect(*y, cross, p.y);
    }
    static int pick(SkinSource source, int k, std::int32_t skin) { return source == SkinSource::card ? k : skin; }
    // Nothing guards next at the last card or prev at the first, so the card
    // can be driven to either end of its range: it wraps there instead of
    // overflowing.
    static std::int32_t step(std::int32_t card, int by) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(card) + static_cast<std::uint32_t>(by));
    }
    Self& self() { return static_cast<Self&>(*this); }
};

// The letter lessons: the sound array comes first, and a third button node,
// `previous`, is hidden at card 0 and shown only by the selector for B,
// which also writes the card before and after it to the log.
template <class Self>
class LetterCarousel : public Carousel<Self> {
public:
    Ref<Node> previous;

    static void add_fields(ClassBuilder<Self>& b) {
        b.field(Self::profile().narration, &LetterCarousel::narration);
        Carousel<Self>::add_card_fields(b);
        b.field("previous", &LetterCarousel::previous);
    }

    void first_card_buttons() {
        this->prev_button->hide();
        previous->hide();
        this->next_button->show();
    }
    void set_buttons(Buttons which) {
        if (which != Buttons::first) return Carousel<Self>::set_buttons(which);
        this->next_button->show();
        this->prev_button->hide();
        previous->hide();
    }
    void before_select(const CardSelector& s) {
        if (s.card != 1) return;
        this->prev_button->show();
        this->ctx().log_info(std::to_string(Self::card()));
    }
    void after_select(const CardSelector& s) {
        if (s.card != 1) return;
        previous->show();
        this->ctx().log_info(std::to_string(Self::card()));
        this->ctx().log_info("Hogya");
    }
};

}  // namespace kc
