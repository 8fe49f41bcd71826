// Every card lesson: a class of its own, with its own pair of class-wide
// statics (current card, skin counter) and its profile. Classes that share
// static names still hold separate values.
#pragma once

#include <cstdint>

#include "app/lessons/carousel.h"

namespace kc {

// The ten-card lessons.
class animals : public Carousel<animals> {
public:
    static inline std::int32_t nextIndex5 = 0;
    static inline std::int32_t spriteCounter5 = 0;
    static std::int32_t& card() { return nextIndex5; }
    static std::int32_t& skin() { return spriteCounter5; }
    static const CarouselProfile& profile();
};

class birdsviews : public Carousel<birdsviews> {
public:
    static inline std::int32_t nextIndex8 = 0;
    static inline std::int32_t spriteCounter8 = 0;
    static std::int32_t& card() { return nextIndex8; }
    static std::int32_t& skin() { return spriteCounter8; }
    static const CarouselProfile& profile();
};

class colorsViewr : public Carousel<colorsViewr> {
public:
    static inline std::int32_t nextIndex5 = 0;
    static inline std::int32_t spriteCounter5 = 0;
    static std::int32_t& card() { return nextIndex5; }
    static std::int32_t& skin() { return spriteCounter5; }
    static const CarouselProfile& profile();
};

class comparisons : public Carousel<comparisons> {
public:
    static inline std::int32_t nextIndex5 = 0;
    static inline std::int32_t spriteCounter5 = 0;
    static std::int32_t& card() { return nextIndex5; }
    static std::int32_t& skin() { return spriteCounter5; }
    static const CarouselProfile& profile();
};

class familyView : public Carousel<familyView> {
public:
    static inline std::int32_t nextIndex8 = 0;
    static inline std::int32_t spriteCounter8 = 0;
    static std::int32_t& card() { return nextIndex8; }
    static std::int32_t& skin() { return spriteCounter8; }
    static const CarouselProfile& profile();
};

class fruilsLevel : public Carousel<fruilsLevel> {
public:
    static inline std::int32_t nextIndex2 = 0;
    static inline std::int32_t spriteCounter2 = 0;
    static std::int32_t& card() { return nextIndex2; }
    static std::int32_t& skin() { return spriteCounter2; }
    static const CarouselProfile& profile();
};

class kitchenViewr : public Carousel<kitchenViewr> {
public:
    static inline std::int32_t nextIndex5 = 0;
    static inline std::int32_t spriteCounter5 = 0;
    static std::int32_t& card() { return nextIndex5; }
    static std::int32_t& skin() { return spriteCounter5; }
    static const CarouselProfile& profile();
};

class OccupatinVier : public Carousel<OccupatinVier> {
public:
    static inline std::int32_t nextIndex5 = 0;
    static inline std::int32_t spriteCounter5 = 0;
    static std::int32_t& card() { return nextIndex5; }
    static std::int32_t& skin() { return spriteCounter5; }
    static const CarouselProfile& profile();
};

class shapesViewrs : public Carousel<shapesViewrs> {
public:
    static inline std::int32_t nextIndex5 = 0;
    static inline std::int32_t spriteCounter5 = 0;
    static std::int32_t& card() { return nextIndex5; }
    static std::int32_t& skin() { return spriteCounter5; }
    static const CarouselProfile& profile();
};

class sportsviewr : public Carousel<sportsviewr> {
public:
    static inline std::int32_t nextIndex9 = 0;
    static inline std::int32_t spriteCounter9 = 0;
    static std::int32_t& card() { return nextIndex9; }
    static std::int32_t& skin() { return spriteCounter9; }
    static const CarouselProfile& profile();
};

class veges : public Carousel<veges> {
public:
    static inline std::int32_t nextIndex5 = 0;
    static inline std::int32_t spriteCounter5 = 0;
    static std::int32_t& card() { return nextIndex5; }
    static std::int32_t& skin() { return spriteCounter5; }
    static const CarouselProfile& profile();
};

class vehiclesViewr : public Carousel<vehiclesViewr> {
public:
    static inline std::int32_t nextIndex5 = 0;
    static inline std::int32_t spriteCounter5 = 0;
    static std::int32_t& card() { return nextIndex5; }
    static std::int32_t& skin() { return spriteCounter5; }
    static const CarouselProfile& profile();
};

class wildanimas : public Carousel<wildanimas> {
public:
    static inline std::int32_t nextIndex5 = 0;
    static inline std::int32_t spriteCounter5 = 0;
    static std::int32_t& card() { return nextIndex5; }
    static std::int32_t& skin() { return spriteCounter5; }
    static const CarouselProfile& profile();
};

class level3 : public Carousel<level3> {
public:
    static inline std::int32_t nextIndex1 = 0;
    static inline std::int32_t spriteCounter1 = 0;
    static std::int32_t& card() { return nextIndex1; }
    static std::int32_t& skin() { return spriteCounter1; }
    static const CarouselProfile& profile();
};

// The short lessons.
class seasons : public Carousel<seasons> {
public:
    static inline std::int32_t nextIndex5 = 0;
    static inline std::int32_t spriteCounter5 = 0;
    static std::int32_t& card() { return nextIndex5; }
    static std::int32_t& skin() { return spriteCounter5; }
    static const CarouselProfile& profile();
};

class senses : public Carousel<senses> {
public:
    static inline std::int32_t nextIndex5 = 0;
    static inline std::int32_t spriteCounter5 = 0;
    static std::int32_t& card() { return nextIndex5; }
    static std::int32_t& skin() { return spriteCounter5; }
    static const CarouselProfile& profile();
};

class senseScript : public Carousel<senseScript> {
public:
    static inline std::int32_t nextIndex5 = 0;
    static inline std::int32_t spriteCounter5 = 0;
    static std::int32_t& card() { return nextIndex5; }
    static std::int32_t& skin() { return spriteCounter5; }
    static const CarouselProfile& profile();
};

// The week and the months.
class WeekDaysView : public Carousel<WeekDaysView> {
public:
    static inline std::int32_t nextIndex9 = 0;
    static inline std::int32_t spriteCounter9 = 0;
    static std::int32_t& card() { return nextIndex9; }
    static std::int32_t& skin() { return spriteCounter9; }
    static const CarouselProfile& profile();
};

class monthsViewr : public Carousel<monthsViewr> {
public:
    static inline std::int32_t nextIndex9 = 0;
    static inline std::int32_t spriteCounter9 = 0;
    static std::int32_t& card() { return nextIndex9; }
    static std::int32_t& skin() { return spriteCounter9; }
    static const CarouselProfile& profile();
};

// The letters.
class level2 : public LetterCarousel<level2> {
public:
    static inline std::int32_t nextIndex = 0;
    static inline std::int32_t spriteCounter = 0;
    static std::int32_t& card() { return nextIndex; }
    static std::int32_t& skin() { return spriteCounter; }
    static const CarouselProfile& profile();
};

class spellWithAlphabets : public LetterCarousel<spellWithAlphabets> {
public:
    static inline std::int32_t nextIndex = 0;
    static inline std::int32_t spriteCounter = 0;
    static std::int32_t& card() { return nextIndex; }
    static std::int32_t& skin() { return spriteCounter; }
    static const CarouselProfile& profile();
};

}  // namespace kc
