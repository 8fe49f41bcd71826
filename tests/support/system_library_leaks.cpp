// Linked into the suites that open SDL's video and audio: its system
// libraries (libdbus, the X and GL drivers) keep a few allocations until
// exit, which the leak checker would report as ours. The address and
// undefined-behaviour checks stay on.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
