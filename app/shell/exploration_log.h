// What the child explored, for the grown-ups: the minutes played each day
// and, level by level, the cards seen and the words heard. Kept on the
// device only, in explored.json beside the preferences (replaced
// atomically, as the preferences are), for the last 31 days; without a
// preference folder it lives in memory. A page in the parents' corner shows
// it, and a grown-up can clear it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "platform/controller.h"
#include "platform/ref.h"
#include "platform/registry.h"

namespace kc {

class explorationLog : public Controller {
public:
    static constexpr std::size_t kept_days = 31;
    static constexpr int chart_days = 7;
    static constexpr int bar_steps = 12;       // segments of a full bar
    static constexpr float save_seconds = 20;  // a new mark is written within this

    // One entry per level, in the same order: its title (a text), the node
    // whose children are its cards, the node whose children are its voices.
    RefArray<Node> titles;
    RefArray<Node> cards;
    RefArray<Node> voices;

    Ref<Node> page;          // the page, in the parents' corner
    Ref<Node> today;         // a text: the minutes played today
    RefArray<Node> days;     // a text under each bar: the day's name
    RefArray<Node> minutes;  // a text over each bar: its minutes
    RefArray<Node> bars;     // chart_days * bar_steps segments, bar by bar, from the bottom
    RefArray<Node> lines;    // a text per level explored

    struct Level {
        std::set<int> seen, heard;
    };
    struct Day {
        int seconds = 0;
        std::map<std::string, Level> levels;  // by the path of the level's cards
    };

    ~explorationLog() override;
    void create() override;
    // Marks the cards on screen and the voices playing; a frame that repeats
    // the last one has none new.
    static constexpr bool pure_tick = true;
    void tick() override;

    void open();
    void close();
    void clear();

    const std::map<int, Day>& log() const { return days_; }
    // The log as explored.json holds it, and back (false: not a log).
    static std::string to_text(const std::map<int, Day>& days);
    static bool from_text(const std::string& text, std::map<int, Day>& days);
    // "Mon" ... "Sun" for a YYYYMMDD date; the YYYYMMDD date `back` days before.
    static const char* weekday(int date);
    static int days_before(int date, int back);

    static void register_class(ClassRegistry& classes);

private:
    Day& today_entry();
    void mark(int level);
    void keep_soon();
    void write();
    void fill_chart();
    void fill_lines();
    std::string line_for(int level, const Level& seen) const;

    std::map<int, Day> days_;
    std::filesystem::path file_;  // empty: kept in memory only
    bool dirty_ = false, save_planned_ = false;
};

}  // namespace kc
