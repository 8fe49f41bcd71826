/*
 * Constant answers: no file is pending, and the count never changes.
 */
#include "platform/content_arrival.h"

namespace kc {

bool content_pending(const std::string&) { return false; }

unsigned content_arrivals() { return 0; }

}  // namespace kc
