/*
 * Keeps, day by day, which cards of each level were on show and which voices played, and fills the
 * grown-ups' page from that. tick() looks for new marks and adds them to days_; a delayed write
 * carries them to a JSON file, and the destructor writes what is still waiting. create() loads
 * that file into days_. The page is built from days_ only when it is opened or cleared, so marks
 * made meanwhile do not change it.
 */
#include "app/shell/exploration_log.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "app/shell/shell.h"
#include "platform/atomic_file.h"
#include "platform/regular_file.h"
#include "platform/settings.h"

namespace kc {

namespace {

constexpr std::size_t kMaxFileBytes = 1u << 20;
constexpr std::size_t kMaxLineWords = 2;  // what one line of the page holds beside the counts

// A node without text stops with its path, so a wrongly wired page names the node at fault.
void say(Node& node, const std::string& text) {
    if (!node.text) throw Stop(node.path() + " has no text");
    node.text->set(text);
}

void show(Node& node, bool shown) {
    if (node.shown() != shown) shown ? node.show() : node.hide();
}

// Days since 1970-01-01 of a YYYYMMDD date, and back.
long days_from_civil(int date) {
    int y = date / 10000, m = date / 100 % 100, d = date % 100;
    // Years are counted from March, which puts the leap day at the end of the year; January and
    // February belong to the year before.
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 19700101 the year becomes 1969, so era is 4, yoe 369, doy 306 and doe 135080; 4 * 146097
    // + 135080 - 719468 is 0.
    return era * 146097 + doe - 719468;
}

int civil_from_days(long z) {
    z += 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    // Taking the leap days out first lets a plain division by 365 find the year within the
    // 400-year era.
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    const long d = doy - (153 * mp + 2) / 5 + 1;
    // mp counts months from March as 0, so 10 and 11 are January and February, and the next line
    // gives them back their calendar year. Day 0 has mp 10 and comes out as 19700101.
    const long m = mp < 10 ? mp + 3 : mp - 9;
    const long y = yoe + era * 400 + (m <= 2);
    return int(y * 10000 + m * 100 + d);
}

// What a card is called: its word, or the node's own name.
std::string word_of(const Node& card) {
    for (const Node* child : card.children())
        if (child->name() == "word" && child->text) return child->text->style().value;
    return card.name();
}

}  // namespace

const char* explorationLog::weekday(int date) {
    static const char* const names[] = {"Thu", "Fri", "Sat", "Sun", "Mon", "Tue", "Wed"};
    long days = days_from_civil(date);
    // Day 0 was a Thursday, hence the order of the names. The second modulo keeps the index from
    // going negative: day -1 gives 6, "Wed".
    return names[((days % 7) + 7) % 7];
}

// Going through day numbers gets month ends and leap days right: one day before 20240301 is
// 20240229.
int explorationLog::days_before(int date, int back) { return civil_from_days(days_from_civil(date) - back); }

std::string explorationLog::to_text(const std::map<int, Day>& days) {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [date, day] : days) {
        nlohmann::json levels = nlohmann::json::object();
        for (const auto& [key, level] : day.levels) levels[key] = {{"seen", level.seen}, {"heard", level.heard}};
        out[std::to_string(date)] = {{"seconds", day.seconds}, {"levels", levels}};
    }
    return nlohmann::json{{"days", out}}.dump(1) + "\n";
}

// Returns false, with `days` untouched, only when the outer form is wrong; parsing without
// exceptions turns broken JSON into a value that is not an object. Inside a sound outer form,
// unusable entries are skipped one by one and the rest is kept. Of too many dates the earliest go.
bool explorationLog::from_text(const std::string& text, std::map<int, Day>& days) {
    auto doc = nlohmann::json::parse(text, nullptr, false);
    if (!doc.is_object() || !doc.contains("days") || !doc["days"].is_object()) return false;
    days.clear();
    auto numbers = [](const nlohmann::json& list, std::set<int>& into) {
        if (!list.is_array()) return;
        for (const auto& v : list)
            if (v.is_number_integer() && v.get<long long>() >= 0 && v.get<long long>() < 1000)
                into.insert(v.get<int>());
    };
    for (const auto& [key, entry] : doc["days"].items()) {
        // atoi() gives 0 for a key that does not begin with a number, and the range check then
        // drops it.
        int date = std::atoi(key.c_str());
        if (date < 19700101 || date > 99991231 || !entry.is_object()) continue;
        Day day;
        if (entry.contains("seconds") && entry["seconds"].is_number_integer())
            day.seconds = int(std::clamp<long long>(entry["seconds"].get<long long>(), 0, 86400));
        if (entry.contains("levels") && entry["levels"].is_object())
            for (const auto& [level, marks] : entry["levels"].items()) {
                if (!marks.is_object()) continue;
                Level& l = day.levels[level];
                if (marks.contains("seen")) numbers(marks["seen"], l.seen);
                if (marks.contains("heard")) numbers(marks["heard"], l.heard);
            }
        days[date] = std::move(day);
    }
    while (days.size() > kept_days) days.erase(days.begin());
    return true;
}

explorationLog::~explorationLog() {
    // The planned write may not have run yet, so marks from the last moments are written here.
    if (dirty_) write();
}

void explorationLog::create() {
    std::string folder = ctx().backend().pref_folder();
    // Without a folder file_ stays empty and write() does nothing; the log then lives in memory
    // only.
    if (folder.empty()) return;
    file_ = std::filesystem::path(folder) / "explored.json";
    std::error_code ec;
    // No file is the normal first start, so it is not logged as an error.
    if (!std::filesystem::exists(file_, ec)) return;
    std::string why;
    auto text = read_regular_file(file_, kMaxFileBytes, &why);
    if (!text) {
        ctx().log_error("cannot read " + file_.string() + " (" + why + "); what was explored starts anew");
        return;
    }
    if (!from_text(*text, days_))
        ctx().log_error(file_.string() + " is not a log of what was explored; it starts anew");
}

explorationLog::Day& explorationLog::today_entry() {
    Day& day = days_[ctx().backend().local_date()];
    while (days_.size() > kept_days) days_.erase(days_.begin());
    return day;
}

void explorationLog::tick() {
    // One index ties a level together: cards[i], voices[i] and titles[i] must describe the same
    // level.
    for (int i = 0; i < cards.length(); ++i)
        if (cards[i].active()) mark(i);
}

// Runs on every frame a level is open: it looks up today's entry, and only
// a new mark allocates.
void explorationLog::mark(int level) {
    const Node& shown = cards[level];
    // Levels are stored by node path but cards by their position among the children. Levels can
    // therefore be reordered freely, while reordering cards would give old marks to other cards.
    Level& kept = today_entry().levels[shown.path()];
    bool added = false;
    for (std::size_t j = 0; j < shown.children().size(); ++j)
        if (shown.children()[j]->active() && !kept.seen.count(int(j))) {
            kept.seen.insert(int(j));
            added = true;
        }
    // There may be fewer voices than levels; a level beyond them gathers only seen marks.
    if (level < voices.length()) {
        const Node& voiced = voices[level];
        for (std::size_t j = 0; j < voiced.children().size(); ++j) {
            const Node* v = voiced.children()[j];
            if (v->audio && v->audio->state() == PlayState::playing && !kept.heard.count(int(j))) {
                kept.heard.insert(int(j));
                added = true;
            }
        }
    }
    if (added) keep_soon();
}

void explorationLog::keep_soon() {
    // Set before the early return, so that the destructor knows of marks that join a write already
    // planned. The first mark starts the wait and later ones do not push it back.
    dirty_ = true;
    if (save_planned_) return;
    save_planned_ = true;
    ctx().wait(*this, save_seconds, "keep", [this] {
        save_planned_ = false;
        write();
    });
}

void explorationLog::write() {
    // Cleared before the outcome is known: after a failed write the marks stay in days_ and are
    // tried again with the next new mark or clear().
    dirty_ = false;
    if (file_.empty()) return;
    std::string error;
    if (!write_file_atomically(file_, to_text(days_), &error)) ctx().log_error(error);
}

void explorationLog::open() {
    // Filled before it is shown, so the page does not appear with the texts of its last opening.
    fill_chart();
    fill_lines();
    page->show();
}

void explorationLog::close() { page->hide(); }

void explorationLog::clear() {
    days_.clear();
    // Written at once rather than after the usual wait. fill_chart() may then put today's seconds
    // back, since they come from the settings and not from this log.
    write();
    fill_chart();
    fill_lines();
}

void explorationLog::fill_chart() {
    // Seconds kept under another date are left out, or an earlier day's play would count as
    // today's. They are set without marking the log dirty and reach the file with its next write.
    const int date = ctx().backend().local_date();
    // Today's time is the daily limit's count, kept once a minute.
    if (settings::playedDate.read(ctx()) == date) today_entry().seconds = settings::playedSeconds.read(ctx());
    // Looks up without creating an entry, so drawing the chart adds no empty days. Seconds are cut
    // to whole minutes: 119 give 1.
    auto minutes_on = [&](int day) {
        auto it = days_.find(day);
        return it == days_.end() ? 0 : it->second.seconds / 60;
    };
    const int now = minutes_on(date);
    say(*today, "Today: " + std::to_string(now) + (now == 1 ? " minute" : " minutes"));
    // Starts at 1 so that a chart of empty days does not divide by zero.
    int most = 1;
    for (int k = 0; k < chart_days; ++k) most = std::max(most, minutes_on(days_before(date, k)));
    for (int k = 0; k < chart_days; ++k) {
        const int bar = chart_days - 1 - k;  // today at the right
        const int day = days_before(date, k), m = minutes_on(day);
        say(days[bar], k == 0 ? "Today" : weekday(day));
        say(minutes[bar], std::to_string(m) + " min");
        // Rounds up, so even one minute shows a step and the longest day fills the bar. With 10
        // steps and a longest day of 60 minutes, 31 minutes give (310 + 59) / 60 = 6.
        const int steps = m == 0 ? 0 : std::max(1, (m * bar_steps + most - 1) / most);
        // bars is one flat list, bar after bar, so it needs chart_days * bar_steps nodes in that
        // order.
        for (int s = 0; s < bar_steps; ++s) show(bars[bar * bar_steps + s], s < steps);
    }
}

std::string explorationLog::line_for(int level, const Level& seen) const {
    const Node& title = titles[level];
    const Node& shown = cards[level];
    std::string out = (title.text ? title.text->style().value : title.path()) + ": " +
                      std::to_string(seen.seen.size()) + " of " + std::to_string(shown.children().size()) + " seen";
    if (seen.heard.empty() || level >= voices.length()) return out;
    out += "; heard ";
    std::size_t n = 0;
    for (int j : seen.heard) {
        // A stored position may lie past the cards the level has now; it is skipped before the
        // count, so the dots below stand for a real card.
        if (j >= int(shown.children().size())) continue;
        if (n == kMaxLineWords) {
            out += ", ...";
            break;
        }
        // With 0, 2 and 5 heard of 8 cards, the words of 0 and 2 are listed and 5 turns into ",
        // ...".
        out += (n++ ? ", " : "") + word_of(*shown.children()[std::size_t(j)]);
    }
    return out;
}

void explorationLog::fill_lines() {
    // Sets joined over all days count a card once, however many days it was seen on.
    std::map<std::string, Level> all;
    for (const auto& [date, day] : days_)
        for (const auto& [key, level] : day.levels) {
            all[key].seen.insert(level.seen.begin(), level.seen.end());
            all[key].heard.insert(level.heard.begin(), level.heard.end());
        }
    int row = 0;
    // Rows follow the order of cards, not of the stored paths. Levels without marks take no row,
    // and levels left over when the rows run out are not listed.
    for (int i = 0; i < cards.length() && row < lines.length(); ++i) {
        auto it = all.find(cards[i].path());
        if (it == all.end()) continue;
        say(lines[row++], line_for(i, it->second));
    }
    if (row == 0 && lines.length() > 0) say(lines[row++], "Nothing yet.");
    // Blanks the remaining rows, which may still hold lines from an earlier filling.
    for (; row < lines.length(); ++row) say(lines[row], "");
}

void explorationLog::register_class(ClassRegistry& classes) {
    classes.add(ClassBuilder<explorationLog>("explorationLog")
                    .field("titles", &explorationLog::titles)
                    .field("cards", &explorationLog::cards)
                    .field("voices", &explorationLog::voices)
                    .field("page", &explorationLog::page)
                    .field("today", &explorationLog::today)
                    .field("days", &explorationLog::days)
                    .field("minutes", &explorationLog::minutes)
                    .field("bars", &explorationLog::bars)
                    .field("lines", &explorationLog::lines)
                    .op("open", &explorationLog::open)
                    .op("close", &explorationLog::close)
                    .op("clear", &explorationLog::clear)
                    .build());
}

void register_exploration_log(ClassRegistry& classes) { explorationLog::register_class(classes); }

}  // namespace kc
