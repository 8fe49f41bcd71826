/*
 * Tests the log's date arithmetic, its round trip through text and its reading of bad text. Days
 * are keyed by dates written as one number, 20261230 for 30 December 2026, so the map's order is
 * the order of the days.
 */
#include "app/shell/exploration_log.h"

#include <gtest/gtest.h>

namespace kc {
namespace {

using Log = std::map<int, explorationLog::Day>;

TEST(ExplorationLog, CountsDaysAcrossMonthsYearsAndLeapDays) {
    struct Case {
        int date, back, before;
        const char* weekday;
    };
    // clang-format off
    const Case cases[] = {
        {20261230, 0, 20261230, "Wed"},
        {20260301, 1, 20260228, "Sun"},
        {20240301, 1, 20240229, "Fri"},
        {20000301, 1, 20000229, "Wed"},
        {21000301, 1, 21000228, "Mon"},
        {20270101, 6, 20261226, "Fri"},
    };
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(explorationLog::days_before(c.date, c.back), c.before) << c.date;
        EXPECT_STREQ(explorationLog::weekday(c.date), c.weekday) << c.date;
    }
}

TEST(ExplorationLog, ReadsBackWhatItWritesAndKeepsTheLast31Days) {
    Log log;
    for (int k = 0; k < 40; ++k) {
        // k counts back from the newest day, so of the 40 written the days with k from 0 to 30
        // survive. The newest has 0 seconds and its seen set folds to {0, 1}.
        auto& day = log[explorationLog::days_before(20261230, k)];
        day.seconds = 60 * k;
        day.levels["level6/panels"].seen = {0, 1, k % 10};
        day.levels["level6/panels"].heard = {1};
    }
    Log back;
    ASSERT_TRUE(explorationLog::from_text(explorationLog::to_text(log), back));
    ASSERT_EQ(back.size(), explorationLog::kept_days);
    EXPECT_EQ(back.begin()->first, explorationLog::days_before(20261230, 30));  // the oldest kept
    EXPECT_EQ(back.rbegin()->second.seconds, 0);
    EXPECT_EQ(back.rbegin()->second.levels["level6/panels"].seen, (std::set<int>{0, 1}));
}

TEST(ExplorationLog, RefusesWhatIsNotALogAndDropsWhatIsOutOfRange) {
    Log log;
    for (const char* text : {"", "[]", "{\"days\": 3}", "not json"})
        EXPECT_FALSE(explorationLog::from_text(text, log)) << text;
    ASSERT_TRUE(explorationLog::from_text(
        R"({"days": {"20261230": {"seconds": 99999999, "levels": {"a": {"seen": [1, -1, 5000, "x"], "heard": 7}}},
                     "12": {"seconds": 5}, "20261229": []}})",
        log));
    // "12" is no date and the 29th holds a list instead of an object, so one day is left. Its
    // seconds are held to 24 * 3600 = 86400. The size is checked first because log[...] below
    // would add a missing day.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[20261230].seconds, 86400);
    EXPECT_EQ(log[20261230].levels["a"].seen, (std::set<int>{1}));
    EXPECT_TRUE(log[20261230].levels["a"].heard.empty());
}

}  // namespace
}  // namespace kc
