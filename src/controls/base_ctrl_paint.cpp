// The paint steps of CBaseCtrl: what lies behind the control, its background, the group title bar slice, the
// label, the indicators and the overlays, each drawn into one buffered device context.
#include <wx/dcbuffer.h>

#include "controls/base_ctrl.h"
#include "controls/control_host.h"
#include "controls/group.h"
#include "controls/indicator.h"
#include "controls/panel.h"

CBaseCtrl::PaintedHook CBaseCtrl::s_paintedHook = nullptr;

CControlHost* CBaseCtrl::GetControlHost() const
{
    return dynamic_cast<CControlHost*>(GetParent());
}

void CBaseCtrl::OnPaint(wxPaintEvent&)
{
    wxASSERT(wxIsMainThread());
    {
        wxBufferedPaintDC dc(this);
        PaintTo(dc);
    }  // the buffer is on the window now
    if (s_paintedHook)
        s_paintedHook(*this);
}

void CBaseCtrl::PaintTo(wxDC& dc)
{
    wxASSERT(wxIsMainThread());
    UpdateIndicators();
    DrawBackground(dc);
    DrawGroupSlice(dc);
    DrawLabel(dc);
    DrawInfos(dc);
    DrawLeds(dc);
    DrawLockOverlay(dc);
    DrawErrorOverlay(dc);
}

void CBaseCtrl::UpdateIndicators()
{
    for (auto& info : m_infos)
        info->Update();
    for (auto& led : m_leds)
        led->Update();
}

wxRect CBaseCtrl::ContentRect(int width, int height) const
{
    return m_background.IsEmpty() ? wxRect(0, 0, width, height) : m_background.GetContentRect(width, height);
}

// A colour the program set is cheap to read; the toolkit's default one is looked up in the desktop theme on every
// call (about as costly as the rest of a paint with GTK), so it is taken once per control.
wxColour CBaseCtrl::ParentColour()
{
    const wxWindow* parent = GetParent();
    if (!parent)
        return *wxBLACK;
    if (parent->UseBgCol())
        return parent->GetBackgroundColour();
    if (!m_parentDefaultColour.IsOk())
        m_parentDefaultColour = parent->GetBackgroundColour();
    return m_parentDefaultColour;
}

// The buffer starts with undefined pixels: the control's area is filled with the parent's colour, then covered with the part of
// the window background that lies behind the control's cells.
void CBaseCtrl::DrawWindowBackground(wxDC& dc, int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    const wxColour colour = ParentColour();
    // Only the control's area: the paint buffer is shared by all windows and as large as the largest of them, and
    // clearing all of it for every small control costs more than the rest of the paint.
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(colour));
    dc.DrawRectangle(0, 0, width, height);
    CControlHost* host = GetControlHost();
    if (!host)
        return;
    CBackground& window = host->GetWindowBackground();
    if (!window.GetComposedImage().IsOk())
        return;
    wxPoint offset = host->GetGridOrigin();
    if (m_panel)
        offset += wxPoint(m_gridColumn * m_panel->GetColWidth(), m_gridRow * m_panel->GetRowHeight());
    else
        offset = GetPosition();
    window.GetComposedImage().DrawClipped(dc, -offset.x, -offset.y, wxRect(0, 0, width, height),
                                          &window.GetComposedBitmap());
}

void CBaseCtrl::DrawBackground(wxDC& dc)
{
    const wxSize size = GetClientSize();
    DrawWindowBackground(dc, size.x, size.y);
    if (m_background.IsEmpty() || size.y == m_topBand)
        return;
    m_background.Draw(dc, 0, m_topBand, size.x, size.y - m_topBand);
}

void CBaseCtrl::DrawGroupSlice(wxDC& dc)
{
    if (m_group && m_panel)
        m_group->DrawTitleBar(dc, -m_panel->GetColWidth() * m_sliceIndex);
}

void CBaseCtrl::SelectLabelFont(wxDC& dc)
{
    const CFont* font = HasInfos() ? m_smallFont : m_font;
    dc.SetFont(font ? static_cast<const wxFont&>(*font) : *wxNORMAL_FONT);
    dc.SetTextForeground(font ? font->GetTextColour() : *wxBLACK);
}

void CBaseCtrl::DrawLabel(wxDC& dc)
{
    const wxArrayString lines = GetLabelLines();
    if (lines.empty())
        return;
    SelectLabelFont(dc);
    const wxSize size = GetClientSize();
    int y = m_topBand;
    const wxRect content = ContentRect(size.x, size.y);
    if (!m_background.IsEmpty())
        y += content.y;
    if (!HasInfos())
        y += (content.height - m_labelHeight - m_topBand) / 2;
    for (const wxString& line : lines)
    {
        const wxSize extent = dc.GetTextExtent(line);
        dc.DrawText(line, (size.x - extent.x) / 2, y);
        y += extent.y;
    }
}

void CBaseCtrl::DrawInfos(wxDC& dc)
{
    if (m_infos.empty())
        return;
    const wxSize size = GetClientSize();
    const wxRect content = ContentRect(size.x, size.y);
    wxRect band(content.x, content.y + m_topBand, content.width, content.height - m_topBand);
    if (!GetLabelLines().empty())
    {
        band.y += m_labelHeight;
        band.height -= m_labelHeight;
    }
    std::vector<wxRect> cells;
    LayOutInfoCells(band, cells);
    for (size_t i = 0; i < m_infos.size(); ++i)
        m_infos[i]->Draw(dc, cells[i]);
}

// Text infos share the band equally; VU and LED infos sit at their preferred widths, centred, when they fit.
void CBaseCtrl::LayOutInfoCells(const wxRect& band, std::vector<wxRect>& cells) const
{
    const int count = static_cast<int>(m_infos.size());
    bool anyText = false;
    int natural = m_infoSpacing * (count - 1);
    for (const auto& info : m_infos)
    {
        anyText = anyText || info->IsText();
        natural += info->PreferredWidth();
    }
    if (!anyText && natural < band.width)
    {
        int x = band.x + (band.width - natural) / 2;
        for (const auto& info : m_infos)
        {
            cells.emplace_back(x, band.y, info->PreferredWidth(), band.height);
            x += info->PreferredWidth() + m_infoSpacing;
        }
        return;
    }
    const int width = band.width / count;
    for (int i = 0; i < count; ++i)
        cells.emplace_back(band.x + i * width, band.y, width, band.height);
}

void CBaseCtrl::DrawLeds(wxDC& dc)
{
    const wxSize size = GetClientSize();
    for (auto& led : m_leds)
    {
        const wxSize image = led->GetImageSize();
        if (image.x <= 0 || image.y <= 0)
            continue;
        const wxPoint offset = led->GetOffset();
        const int x = offset.x < 0 ? size.x + offset.x - image.x : offset.x;
        const int y = offset.y < 0 ? size.y + offset.y - image.y : m_topBand + offset.y;
        led->Draw(dc, x, y);
    }
}

void CBaseCtrl::DrawOverlay(wxDC& dc, CBackground& overlay)
{
    if (overlay.IsEmpty())
        return;
    const wxSize size = GetClientSize();
    wxRect body(0, m_topBand, size.x, size.y - m_topBand);
    if (!m_background.IsEmpty())
    {
        body = m_background.GetContentRect(size.x, size.y - m_topBand);
        body.y += m_topBand;
    }
    if (body.width > 0 && body.height > 0)
        overlay.Draw(dc, body.x, body.y, body.width, body.height);
}

void CBaseCtrl::DrawLockOverlay(wxDC& dc)
{
    if (IsLocked())
        DrawOverlay(dc, m_lockOverlay);
}

void CBaseCtrl::DrawErrorOverlay(wxDC& dc)
{
    if (IsInError())
        DrawOverlay(dc, m_errorOverlay);
}
