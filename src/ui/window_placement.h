#pragma once
// CWindowPlacement: where the captionless main window opens. Its logo is the only way to its menu, so a stored
// position is used only when the logo then lies inside the client area (work area) of a display; otherwise the
// window is centred on the primary display. Either way the window is kept inside that display's client area.
// A plain calculation over the displays' client areas, checked without a display.
#include <utility>
#include <vector>

#include <wx/gdicmn.h>

class CWindowPlacement
{
public:
    // `areas` are the displays' client areas, the primary one first.
    explicit CWindowPlacement(std::vector<wxRect> areas) : m_areas(std::move(areas)) {}

    // The window's top-left corner. `stored` is the saved position, -1 in either direction meaning none; `logo` is
    // the logo's rectangle in client coordinates.
    wxPoint Place(const wxPoint& stored, const wxSize& window, const wxRect& logo) const;

    // The window's position saved for the next start: coordinates below 1 are stored as -1 (the window then
    // opens centred).
    static wxPoint ToStored(const wxPoint& position);

private:
    const wxRect* AreaHolding(const wxRect& logoOnScreen) const;
    static wxPoint Centre(const wxRect& area, const wxSize& window);
    static wxPoint Clamp(const wxRect& area, const wxPoint& position, const wxSize& window);

    std::vector<wxRect> m_areas;
};
