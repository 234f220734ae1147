// The GTK build draws on an X server (or on Wayland): a display that X can open, or a Wayland socket named in
// the environment, is what the toolkit will need.
#include "platform/display.h"

#include <cstdlib>

#include <X11/Xlib.h>

bool CanOpenDisplay(wxString& tried)
{
    const char* name = std::getenv("DISPLAY");
    if (name && *name)
    {
        if (Display* display = XOpenDisplay(name))
        {
            XCloseDisplay(display);
            return true;
        }
    }
    // Without X, a Wayland session may still serve the toolkit; it reports its own failure.
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (wayland && *wayland)
        return true;
    tried = name && *name ? wxString::Format("\"%s\"", name) : wxString("(DISPLAY is not set)");
    return false;
}
