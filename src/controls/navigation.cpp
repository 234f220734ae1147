/*
 * A button that, in place of its own action, asks the top-level window to show the panel named by
 * its `panel` attribute, and draws an up or down arrow image beneath its label. Its style entry
 * adds four arrow backgrounds, and fallbacks let a single image serve all of them. Its element
 * gives the direction and the panel name, and that name also becomes the label when no label is
 * given. A click posts a show-panel request instead of switching panels at once.
 */
#include "controls/navigation.h"

#include <wx/dc.h>
#include <wx/toplevel.h>
#include <wx/xml/xml.h>

#include "controls/attribute_no_case.h"
#include "controls/button_draw_state.h"
#include "controls/command_ids.h"
#include "controls/top_label.h"
#include "theme/style_registry.h"

const char* const CNavigation::kKind = "navigation";

CNavigation::CNavigation(wxWindow* parent, CPanel* panel, CGroup* group) : CButton(parent, panel, group)
{
    SetHoldMode(false);
    // Bound after the button's action, so it runs instead of it (it does not let the event go on).
    Bind(wxEVT_BUTTON, &CNavigation::OnAction, this);
    ApplyStyleOf(kKind);
    // Usable at once, with or without links.
    SetError(false);
    SetDrawState(CButtonDrawState::NORMAL);
}

void CNavigation::ApplyStyle(const wxXmlNode* entry)
{
    CButton::ApplyStyle(entry);
    const CStyleRegistry* registry = CStyleRegistry::Get();
    if (!entry || !registry)
        return;
    const struct
    {
        const char* name;
        CBackground* image;
    } images[] = {{"up", &m_upImage},
                  {"down", &m_downImage},
                  {"up-select", &m_upSelectImage},
                  {"down-select", &m_downSelectImage}};
    wxString text;
    for (const auto& image : images)
    {
        if (GetAttributeNoCase(entry, image.name, &text))
            *image.image = registry->GetBackground(text);
    }
    // Example: with only `down` given, up takes down, then up-select takes up and down-select
    // takes down, so all four are the same image.
    ApplyImageFallbacks();
}

// One image given serves both directions and both looks.
void CNavigation::ApplyImageFallbacks()
{
    // Down is filled from up before up is filled from down, so either one alone fills the other;
    // the select looks are copied afterwards so that they see the filled values.
    if (m_downImage.IsEmpty())
        m_downImage = m_upImage;
    if (m_upImage.IsEmpty())
        m_upImage = m_downImage;
    if (m_upSelectImage.IsEmpty())
        m_upSelectImage = m_upImage;
    if (m_downSelectImage.IsEmpty())
        m_downSelectImage = m_downImage;
}

void CNavigation::ReadAttributes(wxXmlNode* element)
{
    CButton::ReadAttributes(element);
    wxString text;
    if (GetAttributeNoCase(element, "dir", &text))
    {
        // Any other `dir` value leaves the direction as it was.
        if (text == "up")
            m_down = false;
        else if (text == "down")
            m_down = true;
    }
    if (GetAttributeNoCase(element, "panel", &text))
        m_panelName = text;
    // The panel name becomes the label only when the element gave none; for example `Mix\nBus`
    // gives two lines. It is measured again so that GetLabelHeight, used by DrawBackground, is
    // current.
    if (GetLabelLines().empty() && !m_panelName.empty())
    {
        SetLabelLines(wxSplit(m_panelName, '\n', '\0'));
        MeasureLabel();
    }
}

void CNavigation::ReadChildren(wxXmlNode* element)
{
    CBaseCtrl::ReadChildren(element);
}

// Posted, so that the panel switch happens after this click has been handled.
void CNavigation::OnAction(wxCommandEvent&)
{
    wxASSERT(wxIsMainThread());
    // With no top-level parent the click does nothing.
    wxWindow* window = wxGetTopLevelParent(this);
    if (!window)
        return;
    wxCommandEvent request(EVT_SHOW_PANEL, 0);
    // An empty panel name is still posted, as an empty string.
    request.SetString(m_panelName);
    request.SetEventObject(this);
    wxPostEvent(window, request);
}

CBackground& CNavigation::GetArrow()
{
    // The SELECT draw state chooses the select variant of the current direction.
    if (GetDrawState() == CButtonDrawState::SELECT)
        return m_down ? m_downSelectImage : m_upSelectImage;
    return m_down ? m_downImage : m_upImage;
}

void CNavigation::DrawBackground(wxDC& dc)
{
    CButton::DrawBackground(dc);
    CBackground& arrow = GetArrow();
    if (arrow.IsEmpty())
        return;
    const wxSize size = GetClientSize();
    const wxRect content = ContentRect(size.x, size.y);
    // The arrow fills the content area below the top band and the label. For example, content 60
    // high with a band of 10 and a label of 14 draws the arrow 36 high, starting 24 below the
    // content's top. When nothing remains, nothing is drawn.
    const int offset = GetTopBand() + GetLabelHeight();
    if (content.width <= 0 || content.height - offset <= 0)
        return;
    arrow.Draw(dc, content.x, content.y + offset, content.width, content.height - offset);
}

void CNavigation::DrawLabel(wxDC& dc)
{
    DrawTopAlignedLabel(*this, dc);
}
