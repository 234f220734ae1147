// The paint steps a CButton draws differently from every control: the background and the label font of the
// states select, hover and hover-select, and the error overlay only while inactive.
#include <wx/dc.h>

#include "controls/button.h"

void CButton::DrawBackground(wxDC& dc)
{
    wxASSERT(wxIsMainThread());
    if (!HasStateLook())
    {
        CBaseCtrl::DrawBackground(dc);
        return;
    }
    const wxSize size = GetClientSize();
    DrawWindowBackground(dc, size.x, size.y);
    CBackground& background = m_style.GetBackground(CurrentLook());
    const int top = GetTopBand();
    if (background.IsEmpty() || size.x <= 0 || size.y <= top)
        return;
    background.Draw(dc, 0, top, size.x, size.y - top);
}

void CButton::SelectLabelFont(wxDC& dc)
{
    if (!HasStateLook())
    {
        CBaseCtrl::SelectLabelFont(dc);
        return;
    }
    const CFont* font = m_style.GetFont(CurrentLook(), HasInfos());
    dc.SetFont(font ? static_cast<const wxFont&>(*font) : *wxNORMAL_FONT);
    dc.SetTextForeground(font ? font->GetTextColour() : *wxBLACK);
}

void CButton::DrawErrorOverlay(wxDC& dc)
{
    if (m_drawState == CButtonDrawState::INACTIVE)
        CBaseCtrl::DrawErrorOverlay(dc);
}
