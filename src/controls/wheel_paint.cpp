// The drawing of CWheel: the button's background, then the turning wheel image, the slider band and the bezel
// inside the wheel's area.
#include <cmath>

#include <wx/dc.h>

#include "controls/top_label.h"
#include "controls/wheel.h"

namespace
{
// Repeats a bitmap across and down a rectangle, clipped to it.
void DrawBitmapTiled(wxDC& dc, const wxBitmap& bitmap, int x, int y, int width, int height)
{
    if (!bitmap.IsOk() || width <= 0 || height <= 0)
        return;
    wxDCClipper clip(dc, x, y, width, height);
    for (int top = y; top < y + height; top += bitmap.GetHeight())
    {
        for (int left = x; left < x + width; left += bitmap.GetWidth())
            dc.DrawBitmap(bitmap, left, top, true);
    }
}
}  // namespace

wxRect CWheel::GetWheelRect() const
{
    const wxSize size = GetClientSize();
    const wxRect content = ContentRect(size.x, size.y);
    const int top = GetTopBand() + GetLabelHeight();
    const wxRect area(content.x + m_borderLR, content.y + top + m_borderTB, content.width - 2 * m_borderLR,
                      content.height - top - 2 * m_borderTB);
    return area.width > 0 && area.height > 0 ? area : wxRect();
}

void CWheel::DrawLabel(wxDC& dc)
{
    DrawTopAlignedLabel(*this, dc);
}

void CWheel::DrawBackground(wxDC& dc)
{
    wxASSERT(wxIsMainThread());
    CButton::DrawBackground(dc);
    const wxRect area = GetWheelRect();
    if (area.IsEmpty())
        return;
    DrawRotateImage(dc, area);
    DrawSlider(dc, area);
    DrawBorder(dc, area);
}

// The cache is a whole number of wheel images wide, shifted by the drag distance; it keeps its shift after the
// drag, so the wheel stays where it was turned.
void CWheel::DrawRotateImage(wxDC& dc, const wxRect& area)
{
    if (!m_rotateImage.IsOk())
        return;
    const int imageWidth = m_rotateImage.GetWidth();
    const bool stale =
        !m_rotateCache.IsOk() || m_rotateCache.GetHeight() != area.height || m_rotateCache.GetWidth() < area.width;
    if (m_sliding || stale)
    {
        if (m_sliding)
            m_rotateOffset = (m_last.x - m_pressPoint.x) % imageWidth;
        m_rotateCache = CImage(imageWidth * ((area.width + imageWidth - 1) / imageWidth), area.height);
        m_rotateCache.Tile(m_rotateImage, m_rotateOffset);
        m_rotateBitmap = wxBitmap(m_rotateCache);
    }
    DrawBitmapTiled(dc, m_rotateBitmap, area.x, area.y, area.width, area.height);
}

void CWheel::DrawSlider(wxDC& dc, const wxRect& area)
{
    if (!m_sliderImage.IsOk())
        return;
    if (!m_scaledSlider.IsOk() || m_scaledSlider.GetHeight() != area.height)
    {
        m_scaledSlider = m_sliderImage.Scale(m_sliderImage.GetWidth(), area.height, wxIMAGE_QUALITY_HIGH);
        m_sliderBitmap = wxBitmap(m_scaledSlider);
    }
    double fraction = 0;
    if (!m_scale.Fraction(ReadValue(false), fraction))
        return;
    DrawBitmapTiled(dc, m_sliderBitmap, area.x, area.y, static_cast<int>(std::trunc(area.width * fraction)),
                    area.height);
}

void CWheel::DrawBorder(wxDC& dc, const wxRect& area)
{
    if (m_wheelBorder.IsEmpty())
        return;
    m_wheelBorder.Draw(dc, area.x, area.y, area.width, area.height);
}
