#pragma once
// CControlHost: what a control asks of the window it lives in. The main window implements it; tests implement it
// with a small frame of their own. A control reaches it through its parent window (none when the parent is not a
// host: then the defaults of the control apply).
//
// Thread contract: GUI thread only.
#include <wx/gdicmn.h>

class CBackground;

class CControlHost
{
public:
    virtual ~CControlHost() = default;

    // The common button hold time in milliseconds (500 unless the settings changed it; 0 acts at once).
    virtual int GetHoldTime() const = 0;
    // The window's background, composed at the window's size, drawn behind every control and group title bar.
    virtual CBackground& GetWindowBackground() = 0;
    // Where the grid's first cell lies in the window's client area: (left spacer, top border). A control at grid
    // cell (row, column) shows the window background from (origin + (column × colwidth, row × rowheight)).
    virtual wxPoint GetGridOrigin() const = 0;
};
