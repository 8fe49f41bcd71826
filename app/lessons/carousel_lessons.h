// Every card lesson: a class of its own, with its own pair of class-wide
// statics (current card, skin counter) and its profile, one for each row of
// lesson_table.def. Classes that share static names still hold separate
// values.
#pragma once

#include <cstdint>

#include "app/lessons/carousel.h"

namespace kc {

#define KC_LESSON(LEVEL, SCREEN, INTRO, PANELS, NAME, CAROUSEL, CARD, SKIN, ...) \
    class NAME : public CAROUSEL<NAME> {                                         \
    public:                                                                      \
        static inline std::int32_t CARD = 0;                                     \
        static inline std::int32_t SKIN = 0;                                     \
        static std::int32_t& card() { return CARD; }                             \
        static std::int32_t& skin() { return SKIN; }                             \
        static const CarouselProfile& profile();                                 \
    };
#include "app/lessons/lesson_table.def"

}  // namespace kc
