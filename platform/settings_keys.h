// Settings that the window and the app both read, kept in the preference
// store under these keys (integers, 1 meaning on).
#pragma once

namespace kc {

// Kiosk mode: full screen, the pointer kept in the window, and no way out
// but the grown-ups' gate. Set by --kiosk; turned off in the parents' corner.
inline constexpr const char* kKioskKey = "kiosk";
// Interstitial ads also in kiosk mode (off unless a grown-up turns it on).
inline constexpr const char* kKioskAdsKey = "kiosk_ads";
// Music and voices muted (the M key).
inline constexpr const char* kMutedKey = "muted";

}  // namespace kc
