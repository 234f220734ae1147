/*
 * Implements a button's looks and its auto-repeat. ReadLooks fills the four state slots in order,
 * so each fallback copies a slot that is already filled. Draw paints the current state's
 * background, then the label centred and clipped to that background's content area. The timer
 * follows a CRepeatSchedule: each tick may restart the wx timer at a new interval and may call the
 * owner's OnButton.
 */
#include "ui/button_dialog.h"

#include <wx/dc.h>
#include <wx/xml/xml.h>

#include "theme/font.h"
#include "theme/style_registry.h"
#include "ui/base_dialog.h"

namespace
{
// Attribute names per state, in state order: normal, select, hover, hover-select.
const char* const kBackgroundNames[] = {"background", "background-select", "background-hover",
                                        "background-hover-select"};
const char* const kFontNames[] = {"font", "font-select", "font-hover", "font-hover-select"};
// The state whose look a state takes when its own is not given.
const int kFallback[] = {-1, CButtonDialog::Normal, CButtonDialog::Select, CButtonDialog::Hover};
}  // namespace

void CButtonDialog::CPushCButtonTimer::Notify()
{
    if (!m_owner)
        return;
    // The schedule decides both whether the interval changes and whether this tick acts.
    const CRepeatSchedule::Step step = m_schedule.Tick();
    if (step.restart)
    {
        // Restarting with the new interval; wxTIMER_CONTINUOUS keeps it firing until StopRepeat.
        wxTimer::Stop();
        wxTimer::Start(step.interval, wxTIMER_CONTINUOUS);
    }
    if (step.act)
        m_owner->OnButton(m_button);
}

void CButtonDialog::CPushCButtonTimer::StartRepeat()
{
    // Ignored while a repeat runs, so a second press does not restart the initial delay.
    if (!m_owner || m_schedule.GetPhase() != CRepeatSchedule::Idle)
        return;
    m_schedule.Start();
    wxTimer::Start(m_schedule.GetInterval(), wxTIMER_CONTINUOUS);
}

void CButtonDialog::CPushCButtonTimer::StopRepeat()
{
    wxTimer::Stop();
    m_schedule.Stop();
}

CButtonDialog::CButtonDialog(const wxXmlNode* element, const wxString& label, int id, int x, int y, int width,
                             int height, CBaseDialog* repeatOwner)
    : m_rect(x, y, width, height), m_label(label), m_id(id)
{
    ReadLooks(element);
    if (repeatOwner)
        m_timer = std::make_unique<CPushCButtonTimer>(repeatOwner, *this);
}

CButtonDialog::~CButtonDialog() = default;

void CButtonDialog::ReadLooks(const wxXmlNode* element)
{
    CStyleRegistry* styles = CStyleRegistry::Get();
    for (int state = Normal; state < StateCount; ++state)
    {
        wxString name;
        // An attribute without a style registry is treated like a missing one.
        const bool hasBackground = element && element->GetAttribute(kBackgroundNames[state], &name);
        if (hasBackground && styles)
            m_backgrounds[state] = styles->GetBackground(name);
        else if (kFallback[state] >= 0)
            m_backgrounds[state] = m_backgrounds[kFallback[state]];
        const bool hasFont = element && element->GetAttribute(kFontNames[state], &name);
        if (hasFont && styles)
            m_fonts[state] = styles->GetFont(name);
        else if (kFallback[state] >= 0)
            m_fonts[state] = m_fonts[kFallback[state]];
    }
}

void CButtonDialog::StopRepeat()
{
    if (m_timer)
        m_timer->StopRepeat();
}

void CButtonDialog::Draw(wxDC& dc)
{
    CBackground& background = m_backgrounds[m_state];
    if (!background.IsEmpty() && m_rect.width > 0 && m_rect.height > 0)
        background.Draw(dc, m_rect.x, m_rect.y, m_rect.width, m_rect.height);
    CFont* font = m_fonts[m_state];
    // Without a font or a label, only the background is drawn.
    if (!font || m_label.empty())
        return;
    dc.SetFont(*font);
    dc.SetTextForeground(font->GetTextColour());
    const wxSize extent = dc.GetTextExtent(m_label);
    // Without a background the whole button is the content area; with 10-pixel borders, a 100x40
    // button centres its label in 80x20 at (10,10) before the offset.
    wxRect content = background.IsEmpty() ? wxRect(wxPoint(), m_rect.GetSize())
                                          : background.GetContentRect(m_rect.width, m_rect.height);
    content.Offset(m_rect.GetPosition());
    // Clipping keeps a label wider than the content area from drawing over the borders.
    dc.SetClippingRegion(content);
    dc.DrawText(m_label, content.x + (content.width - extent.x) / 2, content.y + (content.height - extent.y) / 2);
    dc.DestroyClippingRegion();
}
