// A Windows desktop always has its display.
#include "platform/display.h"

bool CanOpenDisplay(wxString&)
{
    return true;
}

void PrepareDisplayToolkit()
{
}
