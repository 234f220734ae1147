/*
 * Computes the main window's start position. Place accepts a stored position only if AreaHolding
 * finds a client area that contains the logo at that position, and then clamps the window into
 * that area. Otherwise it centres the window on the first area.
 */
#include "ui/window_placement.h"

#include <algorithm>

wxPoint CWindowPlacement::Place(const wxPoint& stored, const wxSize& window, const wxRect& logo) const
{
    // With no areas known, the stored position is used unchanged, or (0, 0) when either coordinate
    // is negative.
    if (m_areas.empty())
        return stored.x < 0 || stored.y < 0 ? wxPoint(0, 0) : stored;
    if (stored.x >= 0 && stored.y >= 0)
    {
        // The logo's screen rectangle is its client rectangle moved by the stored top-left corner.
        if (const wxRect* area = AreaHolding(wxRect(stored + logo.GetTopLeft(), logo.GetSize())))
            return Clamp(*area, stored, window);
    }
    return Centre(m_areas.front(), window);
}

wxPoint CWindowPlacement::ToStored(const wxPoint& position)
{
    return wxPoint(position.x >= 1 ? position.x : -1, position.y >= 1 ? position.y : -1);
}

const wxRect* CWindowPlacement::AreaHolding(const wxRect& logoOnScreen) const
{
    for (const wxRect& area : m_areas)
    {
        if (area.Contains(logoOnScreen))
            return &area;
    }
    return nullptr;
}

wxPoint CWindowPlacement::Centre(const wxRect& area, const wxSize& window)
{
    const wxPoint centred(area.x + (area.width - window.x) / 2, area.y + (area.height - window.y) / 2);
    return Clamp(area, centred, window);
}

// A window larger than the area keeps its top-left corner (and so its logo) inside it.
wxPoint CWindowPlacement::Clamp(const wxRect& area, const wxPoint& position, const wxSize& window)
{
    // GetRight is the last column, hence the +1. In area 0,0 1920x1080, a 400x300 window at (1700,
    // 900) moves to (1520, 780).
    const int x = std::max(area.x, std::min(position.x, area.GetRight() + 1 - window.x));
    const int y = std::max(area.y, std::min(position.y, area.GetBottom() + 1 - window.y));
    return wxPoint(x, y);
}
