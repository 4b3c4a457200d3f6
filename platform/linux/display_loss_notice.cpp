#include "display_loss_notice.h"
#include "core/italian_texts.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace nuvra {

namespace {

// Read by the exit hook, which may run when nothing else of the program is left.
bool g_armed = false;
char g_display[256] = "";

void onExit() {
    if (!g_armed)
        return;
    std::fprintf(stderr, text::DisplayLostFormat, g_display);
    std::fflush(stderr);
}

} // namespace

DisplayLossNotice::DisplayLossNotice() {
    static const bool hooked = std::atexit(onExit) == 0;
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        display = std::getenv("WAYLAND_DISPLAY");
    std::snprintf(g_display, sizeof g_display, "%s", display ? display : "");
    g_armed = hooked;
}

DisplayLossNotice::~DisplayLossNotice() {
    g_armed = false;
}

} // namespace nuvra
