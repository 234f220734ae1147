#pragma once
// CFrameGeometry: the main window's size around a panel and the place of its logo, computed from the panel's
// minimum size, the window background's borders and the two logo sizes. A plain calculation, so that it can be
// checked without a display. GUI thread (like the window that uses it), but touches nothing shared.
#include <wx/gdicmn.h>

struct CFrameBorders
{
    int left = 0;        // width of the background's left slot (0 without background)
    int top = 0;         // height of its top slot
    int right = 0;       // width of its right slot
    int bottom = 0;      // height of its bottom slot
    int topLeft = 0;     // height of its top-left corner image
    int bottomLeft = 0;  // height of its bottom-left corner image
    bool background = false;
};

struct CFrameGeometry
{
    bool smallLogo = false;
    wxRect logo;        // where the logo is drawn, in client coordinates; also the menu's click area
    wxSize windowSize;  // clamped to the display's client area

    // The large logo is only used when it fits the left border with 10 pixels to spare and the height beside the
    // panel leaves room for it.
    static CFrameGeometry Compute(const wxSize& panel, const CFrameBorders& borders, const wxSize& largeLogo,
                                  const wxSize& smallLogo, const wxSize& displayArea);
};
