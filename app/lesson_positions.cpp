/*
 * Maps each lesson name to its position in a table built on first use; adding a name again
 * overwrites its entry, and found pointers survive later adds.
 */
#include "app/lesson_positions.h"

#include <map>

namespace kc {

namespace {
std::map<std::string, LessonPosition>& table() {
    static std::map<std::string, LessonPosition> positions;
    return positions;
}
}  // namespace

void add_lesson_position(const std::string& lesson, LessonPosition position) { table()[lesson] = position; }

const LessonPosition* find_lesson_position(const std::string& lesson) {
    auto it = table().find(lesson);
    return it == table().end() ? nullptr : &it->second;
}

}  // namespace kc
