// The GTK build draws on an X server (or on Wayland): a display that X can open, or a Wayland socket named in
// the environment, is what the toolkit will need.
#include "platform/display.h"

#include <cstdlib>
#include <memory>

#include <X11/Xlib.h>

namespace
{
struct CloseDisplay
{
    void operator()(Display* display) const { XCloseDisplay(display); }
};

// The probe's connection stays open while the program runs: an X server resets when its last client leaves, and a
// server in the middle of a reset refuses the toolkit's own connection a moment later.
std::unique_ptr<Display, CloseDisplay> g_probe;
}  // namespace

bool CanOpenDisplay(wxString& tried)
{
    const char* name = std::getenv("DISPLAY");
    if (name && *name)
    {
        g_probe.reset(XOpenDisplay(name));
        if (g_probe)
            return true;
    }
    // Without X, a Wayland session may still serve the toolkit; it reports its own failure.
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (wayland && *wayland)
        return true;
    tried = name && *name ? wxString::Format("\"%s\"", name) : wxString("(DISPLAY is not set)");
    return false;
}

void PrepareDisplayToolkit()
{
    setenv("GDK_GL", "disable", 0);
}
