// ALSA writes its own lines to standard error while SDL probes for a sound
// device ("ALSA lib confmisc.c:855:(parse_card) cannot find card '0'", eight
// of them on a machine without sound). The program says the same in one
// warning, so ALSA's lines are dropped.
#pragma once

namespace kc {

// Sends ALSA's error lines nowhere, if ALSA is there. Call before SDL's audio
// starts, while no other thread uses ALSA.
void quiet_alsa_messages();

}  // namespace kc
