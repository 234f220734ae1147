// CInfo: measuring and drawing, on the GUI thread. The heights come from the link callbacks and are copied under
// the info's lock; the images are the theme's and are only touched here.
#include <algorithm>

#include <wx/dc.h>

#include "controls/info.h"
#include "theme/font.h"
#include "theme/image.h"

bool CInfo::IsLabelShown() const
{
    return !m_label.empty() && m_labelPosition != -1 && m_font;
}

// A column is the bar (or the peak marker when it is wider) inside the background's side borders.
int CInfo::ColumnWidth() const
{
    int width = m_barImage->GetWidth();
    if (m_peakImage && m_peakImage->IsOk())
        width = std::max(width, m_peakImage->GetWidth());
    if (!m_background.IsEmpty())
        width += m_background.GetLeftTop().x + m_background.GetRightBottom().x;
    return width;
}

int CInfo::PreferredWidth() const
{
    if (m_type == TYPE_LED)
        return m_image && m_image->IsOk() ? m_image->GetWidth() : 0;
    if (m_type != TYPE_VU || !m_barImage || !m_barImage->IsOk())
        return 0;
    int levels;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        levels = static_cast<int>(m_meter.GetLevels().size());
    }
    int width = std::max(0, (ColumnWidth() + 1) * levels - 1);
    if (IsLabelShown())
        width += m_labelWidth + 1;
    return width;
}

void CInfo::Draw(wxDC& dc, const wxRect& cell)
{
    switch (m_type)
    {
    case TYPE_TEXT:
        DrawText(dc, cell);
        break;
    case TYPE_LED:
        DrawLed(dc, cell);
        break;
    case TYPE_VU:
        DrawVu(dc, cell);
        break;
    default:
        break;
    }
}

// Centred when it fits, else from the cell's left or top edge; never outside the cell.
void CInfo::DrawText(wxDC& dc, const wxRect& cell)
{
    if (!m_font)
        return;
    const wxString text = GetText();
    dc.SetFont(*m_font);
    dc.SetTextForeground(m_font->GetTextColour());
    const wxSize extent = dc.GetTextExtent(text);
    const int x = extent.x < cell.width ? cell.x + (cell.width - extent.x) / 2 : cell.x;
    const int y = extent.y < cell.height ? cell.y + (cell.height - extent.y) / 2 : cell.y;
    dc.SetClippingRegion(cell);
    dc.DrawText(text, x, y);
    dc.DestroyClippingRegion();
}

void CInfo::DrawLed(wxDC& dc, const wxRect& cell)
{
    if (!m_led || !m_image || !m_image->IsOk())
        return;
    m_image->DrawAt(dc, cell.x + (cell.width - m_image->GetWidth()) / 2,
                    cell.y + (cell.height - m_image->GetHeight()) / 2, &m_imageCache);
}

// Columns side by side, one pixel apart, centred in the cell beside the label; bars grow upward from the bottom
// of the band, peak markers sit on top of their height but never above the cell.
void CInfo::DrawVu(wxDC& dc, const wxRect& cell)
{
    if (!m_barImage || !m_barImage->IsOk())
        return;
    std::vector<int> levels;
    std::vector<int> peaks;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        levels = m_meter.GetLevels();
        peaks = m_meter.GetPeaks();
        peaks.resize(m_meter.GetShownPeakCount());
    }
    const bool framed = !m_background.IsEmpty();
    const int bar = m_barImage->GetWidth();
    const int left = framed ? m_background.GetLeftTop().x : 0;
    const int right = framed ? m_background.GetRightBottom().x : 0;
    const int band = framed ? m_background.GetContentRect(cell.width, cell.height).height : cell.height;
    const int column = left + bar + right;
    const int count = static_cast<int>(levels.size());
    const int meter = count * column + count - 1;
    const int cx = cell.x + cell.width / 2;
    int first = cx - meter / 2;
    if (IsLabelShown())
    {
        const bool labelLeft = m_labelPosition == 0 || m_labelPosition == 2;
        first = labelLeft ? cx + 1 + m_labelWidth - (meter + 1 + m_labelWidth) / 2
                          : cx - (m_labelWidth + meter + 1) / 2;
    }
    const int bottom = cell.y + band + (framed ? m_borderTop : 0);
    int x = first;
    for (int level : levels)
    {
        if (framed)
            m_background.Draw(dc, x, cell.y, column, cell.height);
        if (level > 0)
            m_barImage->DrawTiledDown(dc, x + left, bottom - level, bar, level, &m_imageCache);
        x += column + 1;
    }
    if (m_peakImage && m_peakImage->IsOk())
    {
        const int markerHeight = m_peakImage->GetHeight();
        x = first;
        for (int peak : peaks)
        {
            if (peak > 0)
                m_peakImage->DrawScaled(dc, x + left, std::max(bottom - peak - markerHeight, cell.y), bar,
                                        markerHeight, &m_peakCache);
            x += column + 1;
        }
    }
    DrawVuLabel(dc, cell, meter);
}

void CInfo::DrawVuLabel(wxDC& dc, const wxRect& cell, int meterWidth)
{
    if (!IsLabelShown())
        return;
    const int cx = cell.x + cell.width / 2;
    const bool labelLeft = m_labelPosition == 0 || m_labelPosition == 2;
    const bool labelTop = m_labelPosition == 0 || m_labelPosition == 1;
    const int x = labelLeft ? cx - (m_labelWidth + meterWidth + 1) / 2
                            : cx - (m_labelWidth + 1 + meterWidth) / 2 + 1 + meterWidth;
    const int bottomBorder = m_background.IsEmpty() ? 0 : m_borderBottom;
    const int y = labelTop ? cell.y : cell.y + cell.height - bottomBorder - m_labelHeight;
    dc.SetFont(*m_font);
    dc.SetTextForeground(m_font->GetTextColour());
    dc.DrawText(m_label, x, y);
}
