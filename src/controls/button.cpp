/*
 * Joins a push button's links, pointer rules and hold timer to its window. Link callbacks record
 * selected and error from any thread, then either recompute the look at once on the GUI thread or
 * queue one EVT_BUTTON_LINK_STATE event whose handler does it. CButtonPress calls back through its
 * view to start or stop the hold timer and post the action. The action arrives as a wxEVT_BUTTON
 * event, from the timer or PostAction, and OnAction writes 1 or 0 to the links and reports to the
 * parent window.
 */
#include "controls/button.h"

#include <wx/xml/xml.h>

#include "controls/button_label.h"
#include "controls/command_ids.h"
#include "controls/control_host.h"
#include "links/link_set.h"
#include "links/orv_link_base.h"
#include "theme/style_registry.h"

const char* const CButton::kKind = "button";

namespace
{
// Queued to the button when a link changed off the GUI thread.
wxDEFINE_EVENT(EVT_BUTTON_LINK_STATE, wxThreadEvent);
}  // namespace

// The event is built once; each firing posts a copy of it, so one timer can fire many times.
CButton::CPushCButtonTimer::CPushCButtonTimer(CButton* button)
    : m_button(button), m_event(wxEVT_BUTTON, button->GetId())
{
    m_event.SetEventObject(button);
}

void CButton::CPushCButtonTimer::Notify()
{
    wxPostEvent(m_button, m_event);
}

CButton::CButton(wxWindow* parent, CPanel* panel, CGroup* group) : CBaseCtrl(parent, panel, group)
{
    Bind(wxEVT_ENTER_WINDOW, &CButton::OnEnterWindow, this);
    Bind(wxEVT_LEAVE_WINDOW, &CButton::OnLeaveWindow, this);
    Bind(wxEVT_MOTION, &CButton::OnMotion, this);
    Bind(wxEVT_LEFT_DOWN, &CButton::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CButton::OnLeftUp, this);
    Bind(wxEVT_BUTTON, &CButton::OnAction, this);
    Bind(EVT_BUTTON_LINK_STATE, &CButton::OnLinkStateEvent, this);
    // Called last so the handlers are bound first; inside this constructor the virtual ApplyStyle
    // resolves to CButton's, never a derived kind's.
    ApplyStyleOf(kKind);
}

void CButton::UnbindPointerHandlers()
{
    Unbind(wxEVT_ENTER_WINDOW, &CButton::OnEnterWindow, this);
    Unbind(wxEVT_LEAVE_WINDOW, &CButton::OnLeaveWindow, this);
    Unbind(wxEVT_MOTION, &CButton::OnMotion, this);
    Unbind(wxEVT_LEFT_DOWN, &CButton::OnLeftDown, this);
    Unbind(wxEVT_LEFT_UP, &CButton::OnLeftUp, this);
}

// No link may call into the button once its own parts are being destroyed; the base deletes the links later.
CButton::~CButton()
{
    StopLinkCallbacks();
    m_holdTimer.Stop();
}

void CButton::ApplyStyle(const wxXmlNode* entry)
{
    CBaseCtrl::ApplyStyle(entry);
    const CStyleRegistry* registry = CStyleRegistry::Get();
    // Without an entry or registry only the base look applies and the per-state looks keep what
    // they had.
    if (!entry || !registry)
        return;
    m_style.Apply(entry, *registry, CButtonStyle::Base{m_font, m_smallFont, &m_background});
}

void CButton::ReadAttributes(wxXmlNode* element)
{
    CBaseCtrl::ReadAttributes(element);
    ReadLabel(element);
    // An absent attribute reaches ParseHoldTime as an empty string.
    m_holdTime = CButtonPress::ParseHoldTime(element->GetAttribute("maintain_ms"));
    // After ReadLabel, since it may have replaced the label lines.
    MeasureLabel();
}

// `label` and `title` are the same attribute under two names; the later one in the element wins.
void CButton::ReadLabel(const wxXmlNode* element)
{
    const wxXmlAttribute* label = nullptr;
    for (const wxXmlAttribute* attribute = element->GetAttributes(); attribute; attribute = attribute->GetNext())
    {
        if (attribute->GetName().CmpNoCase("label") == 0 || attribute->GetName().CmpNoCase("title") == 0)
            label = attribute;
    }
    if (label)
        SetLabelLines(SplitButtonLabel(label->GetValue()));
}

void CButton::ReadChildren(wxXmlNode* element)
{
    CBaseCtrl::ReadChildren(element);
    // A disabled button feeds enabled = false into every later look computation.
    if (GetLinkSet().GetLinks().empty())
        Enable(false);
    // The first look, now that the links and the enabled state are known.
    ApplyLinkState();
}

bool CButton::CanSwitchOff() const
{
    for (COrvLinkBase* link : GetLinkSet().GetLinks())
    {
        if (link->HasValueOff())
            return true;
    }
    return false;
}

void CButton::OnLinkValue()
{
    // Example: links on, on give selected; on, off give not selected; a link whose GetBool is
    // negative sets error and stops the walk. With no links, selected stays true and error false.
    bool selected = true;
    bool error = false;
    for (COrvLinkBase* link : GetLinkSet().GetLinks())
    {
        bool on = false;
        if (link->GetBool(on) < 0)
        {
            error = true;
            break;
        }
        if (!on)
        {
            selected = false;
            break;
        }
    }
    m_selected.store(selected, std::memory_order_release);
    SetError(error);
    RequestLinkStateUpdate();
}

void CButton::OnLinkError()
{
    SetError(true);
    RequestLinkStateUpdate();
}

void CButton::RequestLinkStateUpdate()
{
    if (wxIsMainThread())
    {
        ApplyLinkState();
        return;
    }
    // exchange returns the old flag, so of several callbacks before the handler runs only the
    // first queues an event.
    if (!m_linkStatePending.exchange(true, std::memory_order_acq_rel))
        wxQueueEvent(this, new wxThreadEvent(EVT_BUTTON_LINK_STATE));
}

// The pending flag is cleared before the look is computed, so that a change arriving meanwhile queues anew.
void CButton::OnLinkStateEvent(wxThreadEvent&)
{
    m_linkStatePending.store(false, std::memory_order_release);
    ApplyLinkState();
}

void CButton::ApplyLinkState()
{
    wxASSERT(wxIsMainThread());
    // A hidden button is computed for kNowhere, so it is never over the active area.
    UpdateDrawState(IsShown() ? LastPointerPosition() : CButtonPress::kNowhere, false);
}

void CButton::SetLocked(bool locked)
{
    CBaseCtrl::SetLocked(locked);
    ApplyLinkState();
}

void CButton::UpdateDrawState(const wxPoint& position, bool pressed)
{
    wxASSERT(wxIsMainThread());
    CButtonDrawState::Inputs inputs;
    inputs.error = IsInError();
    inputs.enabled = IsEnabled();
    inputs.selected = IsSelected();
    inputs.enteredPressed = m_press.IsEnteredPressed();
    inputs.locked = IsLocked();
    inputs.overActiveArea = IsOverActiveArea(position);
    inputs.pressed = pressed;
    // The link walk is skipped when not selected, since only a selected button can switch off.
    inputs.canSwitchOff = inputs.selected && CanSwitchOff();
    SetDrawState(CButtonDrawState::Compute(inputs));
}

void CButton::SetDrawState(int state)
{
    // An unchanged look causes no repaint.
    if (state == m_drawState)
        return;
    m_drawState = state;
    Refresh(true);
}

bool CButton::IsOverActiveArea(const wxPoint& position) const
{
    wxASSERT(wxIsMainThread());
    const wxSize size = GetClientSize();
    const int top = GetTopBand();
    // Points in the group's title band never count.
    if (position.y < top)
        return false;
    const wxSize body(size.x, size.y - top);
    // Shifted so the hit test sees the body starting at y = 0.
    return GetBackground().HitTest(wxPoint(position.x, position.y - top), body) == CBackground::M;
}

void CButton::StartHoldTimer()
{
    std::optional<int> windowHoldTime;
    if (CControlHost* host = GetControlHost())
        windowHoldTime = host->GetHoldTime();
    const int holdTime = CButtonPress::ResolveHoldTime(m_holdTime, windowHoldTime);
    // A hold time of 0 acts at once: Notify posts the action without the timer running, so the
    // action still comes from the event loop.
    if (holdTime == 0)
        m_holdTimer.Notify();
    else
        m_holdTimer.StartOnce(holdTime);
}

void CButton::StopHoldTimer()
{
    m_holdTimer.Stop();
}

void CButton::PostAction()
{
    wxCommandEvent action(wxEVT_BUTTON, GetId());
    action.SetEventObject(this);
    wxPostEvent(this, action);
}

// The look does not change here: it follows when the links report the device's new state.
void CButton::OnAction(wxCommandEvent&)
{
    wxASSERT(wxIsMainThread());
    if (m_drawState == CButtonDrawState::INACTIVE)
        return;
    if (IsLocked())
    {
        // A locked button asks the parent to unlock instead of writing to its links.
        NotifyParent(ID_UNLOCK);
        return;
    }
    // Selected without any off value writes nothing, yet activity is still reported.
    if (!IsSelected())
        GetLinkSet().SetValue(1);
    else if (CanSwitchOff())
        GetLinkSet().SetValue(0);
    NotifyParent(ID_ACTIVITY);
}

void CButton::NotifyParent(int id)
{
    wxWindow* parent = GetParent();
    if (!parent)
        return;
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(this);
    // Handled synchronously, unlike the queued action event.
    parent->GetEventHandler()->ProcessEvent(event);
}
