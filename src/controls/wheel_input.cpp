// The pointer handlers of CWheel: drags and mouse-wheel turns. Every handler lets the event go on to the toolkit.
#include <cmath>

#include <wx/app.h>

#include "controls/button_draw_state.h"
#include "controls/button_press.h"
#include "controls/command_ids.h"
#include "controls/wheel.h"

void CWheel::OnEnterWindow(wxMouseEvent& event)
{
    wxASSERT(wxIsMainThread());
    m_last = event.GetPosition();
    const bool applicationActive = wxTheApp && wxTheApp->IsActive();
    if (!m_leftWhileSliding && !m_sliding && event.LeftIsDown() && applicationActive)
        m_cannotScroll = true;  // a press that began elsewhere neither turns the wheel nor lights it
    else
    {
        m_cannotScroll = false;
        m_sliding = m_leftWhileSliding;  // a drag that left the window resumes from its first press point
    }
    event.Skip();
}

void CWheel::OnLeaveWindow(wxMouseEvent& event)
{
    m_cannotScroll = false;
    m_leftWhileSliding = m_sliding;
    if (!m_outsideWindow)
        m_sliding = false;
    m_last = CButtonPress::kNowhere;
    UpdateDrawState(m_last, false);
    event.Skip();
}

void CWheel::OnLeftDown(wxMouseEvent& event)
{
    event.Skip();
    const wxPoint position = event.GetPosition();
    if (m_cannotScroll || IsLocked() || !IsOverActiveArea(position))
        return;
    m_pressPoint = m_last = position;
    m_valueAtPress = ReadValue(true);
    m_sliding = !std::isnan(m_valueAtPress);
    m_scale.EnsureStep();
    UpdateDrawState(position, event.LeftIsDown());
    // Only a window on screen can hold the pointer.
    if (m_sliding && m_outsideWindow && !HasCapture() && IsShownOnScreen())
        CaptureMouse();
}

void CWheel::OnMotion(wxMouseEvent& event)
{
    event.Skip();
    m_last = event.GetPosition();
    if (!event.LeftIsDown())
    {
        m_cannotScroll = false;
        m_leftWhileSliding = false;
        m_sliding = false;
        ReleaseCapture();
    }
    else if (m_sliding)
    {
        const int steps = static_cast<int>(std::trunc(double(m_last.x - m_pressPoint.x) / kPixelsPerStep));
        WriteValue(m_scale.NextValue(m_valueAtPress, steps, false));
    }
    UpdateDrawState(m_last, event.LeftIsDown());
}

// A drag that was under way counts as the operator's activity; a release over a locked wheel asks to unlock it
// (unless the press began elsewhere).
void CWheel::OnLeftUp(wxMouseEvent& event)
{
    event.Skip();
    m_last = event.GetPosition();
    const bool dragged = m_sliding;
    const bool enteredPressed = m_cannotScroll;
    m_sliding = false;
    m_leftWhileSliding = false;
    ReleaseCapture();
    UpdateDrawState(m_last, event.LeftIsDown());
    if (dragged)
        NotifyParent(ID_ACTIVITY);
    else if (IsLocked() && !enteredPressed && GetDrawState() != CButtonDrawState::INACTIVE && IsOverActiveArea(m_last))
        NotifyParent(ID_UNLOCK);
}

void CWheel::OnMouseWheel(wxMouseEvent& event)
{
    event.Skip();
    if (IsLocked() || !IsOverActiveArea(event.GetPosition()))
        return;
    const double value = ReadValue(true);
    if (std::isnan(value))
        return;
    m_sliding = true;
    m_scale.EnsureStep();
    m_valueAtPress = m_scale.NextValue(value, event.GetWheelRotation() > 0 ? 1 : -1, true);
    WriteValue(m_valueAtPress);
    NotifyParent(ID_ACTIVITY);
}

// The window no longer holds the capture when this arrives: the drag simply ends.
void CWheel::OnCaptureLost(wxMouseCaptureLostEvent& event)
{
    event.Skip();
    m_sliding = false;
    m_leftWhileSliding = false;
}

void CWheel::ReleaseCapture()
{
    if (HasCapture())
        ReleaseMouse();
}

void CWheel::EndDrag()
{
    m_sliding = false;
    m_leftWhileSliding = false;
    ReleaseCapture();
}

void CWheel::UpdateDrawState(const wxPoint& position, bool pressed)
{
    wxASSERT(wxIsMainThread());
    int state = CButtonDrawState::NORMAL;
    if (IsInError() || !IsEnabled())
        state = CButtonDrawState::INACTIVE;
    else if ((!m_cannotScroll && !IsLocked() && IsOverActiveArea(position)) || (m_outsideWindow && m_sliding))
        state = CButtonDrawState::HOVER;
    if (!pressed)
        m_cannotScroll = false;
    SetDrawState(state);
}
