// The pointer handlers of CButton: each hands the event to the press logic and lets it go on to the toolkit.
#include <wx/app.h>

#include "controls/button.h"

void CButton::OnEnterWindow(wxMouseEvent& event)
{
    wxASSERT(wxIsMainThread());
    m_press.OnEnter(event.GetPosition(), event.LeftIsDown(), wxTheApp && wxTheApp->IsActive());
    event.Skip();
}

void CButton::OnLeaveWindow(wxMouseEvent& event)
{
    m_press.OnLeave();
    event.Skip();
}

void CButton::OnMotion(wxMouseEvent& event)
{
    m_press.OnMotion(event.GetPosition(), event.LeftIsDown());
    event.Skip();
}

void CButton::OnLeftDown(wxMouseEvent& event)
{
    m_press.OnLeftDown(event.GetPosition(), event.LeftIsDown());
    event.Skip();
}

void CButton::OnLeftUp(wxMouseEvent& event)
{
    m_press.OnLeftUp(event.GetPosition());
    event.Skip();
}
