// What the main window draws and how it answers the mouse: the skinned background and the logo, the window drag
// by the background's border, and the menu opened from the logo.
#include <wx/dcbuffer.h>
#include <wx/display.h>

#include "controls/panel.h"
#include "ui/frame.h"
#include "ui/frame_geometry.h"

namespace
{
int HeightOf(const CImage& image)
{
    return image.IsOk() ? image.GetHeight() : 0;
}

wxSize SizeOf(const CImage& image)
{
    return image.IsOk() ? image.GetSize() : wxSize();
}

CFrameBorders BordersOf(const CBackground& background)
{
    CFrameBorders borders;
    if (background.IsEmpty())
        return borders;
    borders.background = true;
    borders.left = background.GetLeftTop().x;
    borders.top = background.GetLeftTop().y;
    borders.right = background.GetRightBottom().x;
    borders.bottom = background.GetRightBottom().y;
    borders.topLeft = HeightOf(background.GetSlotImage(CBackground::TL));
    borders.bottomLeft = HeightOf(background.GetSlotImage(CBackground::BL));
    return borders;
}
}  // namespace

void CFrame::ResizeToPanel(const wxSize& panel)
{
    const wxSize display = wxDisplay(0u).GetClientArea().GetSize();
    const CFrameGeometry geometry =
        CFrameGeometry::Compute(panel, BordersOf(m_background), SizeOf(m_largeLogo), SizeOf(m_smallLogo), display);
    m_smallLogoShown = geometry.smallLogo;
    m_logoRect = geometry.logo;
    if (GetSize() == geometry.windowSize)
        return;
    if (!m_background.IsEmpty())
    {
        m_background = CBackground(m_background);  // drops the composition of the old size
        m_background.Prepare(0, 0, geometry.windowSize.x, geometry.windowSize.y, false);
        // The groups' title bars hold pieces of the old composition.
        for (const auto& panel : m_panels)
            panel.second->ForgetTitleBars();
    }
    SetSize(geometry.windowSize);
}

void CFrame::OnPaint(wxPaintEvent&)
{
    wxBufferedPaintDC dc(this);
    Draw(dc);
}

void CFrame::Draw(wxDC& dc)
{
    const wxSize size = GetClientSize();
    // The buffer must not show what it held before where there is no skin or the skin lets it through.
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    if (!m_background.IsEmpty())
        m_background.Draw(dc, 0, 0, size.x, size.y);
    if (m_smallLogoShown && m_smallLogo.IsOk())
        m_smallLogo.DrawAt(dc, m_logoRect.x, m_logoRect.y, &m_logoCache[0]);
    else if (m_largeLogo.IsOk())
        m_largeLogo.DrawAt(dc, m_logoRect.x, m_logoRect.y, &m_logoCache[1]);
}

bool CFrame::IsOnBorder(const wxPoint& point) const
{
    return m_background.HitTest(point, GetClientSize()) != CBackground::M;
}

void CFrame::OnLeftDown(wxMouseEvent& event)
{
    const wxPoint point = event.GetPosition();
    if (m_logoRect.Contains(point) || !IsOnBorder(point))
        return;
    if (!HasCapture())
        CaptureMouse();
    m_dragging = true;
    m_dragStart = point;
}

void CFrame::OnMotion(wxMouseEvent& event)
{
    if (!m_dragging)
        return;
    Move(GetPosition() + event.GetPosition() - m_dragStart);
}

void CFrame::OnLeftUp(wxMouseEvent& event)
{
    if (m_logoRect.Contains(event.GetPosition()))
        OpenMenu();
    EndDrag();
}

// The toolkit took the mouse away (another window grabbed it): the drag is over.
void CFrame::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    m_dragging = false;
}

void CFrame::EndDrag()
{
    m_dragging = false;
    if (HasCapture())
        ReleaseMouse();
}
