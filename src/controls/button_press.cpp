#include "controls/button_press.h"

#include "controls/button_draw_state.h"
#include "storage/xml_helpers.h"

const wxPoint CButtonPress::kNowhere(-1, -1);

namespace
{
const int kLongestOwnHoldTime = 500;
}  // namespace

void CButtonPress::OnEnter(const wxPoint& position, bool leftDown, bool applicationActive)
{
    m_last = position;
    m_enteredPressed = leftDown && applicationActive;
    m_view.UpdateDrawState(position, leftDown);
}

void CButtonPress::OnLeave()
{
    m_last = kNowhere;
    m_enteredPressed = false;
    m_view.UpdateDrawState(m_last, false);
    if (m_holdMode)
        m_view.StopHoldTimer();
}

void CButtonPress::OnMotion(const wxPoint& position, bool leftDown)
{
    m_last = position;
    if (!leftDown)
        m_enteredPressed = false;
    m_view.UpdateDrawState(position, leftDown);
}

void CButtonPress::OnLeftDown(const wxPoint& position, bool leftDown)
{
    m_last = position;
    m_view.UpdateDrawState(position, leftDown);
    if (m_enteredPressed || !m_holdMode || m_view.IsLocked())
        return;
    if (m_view.IsOverActiveArea(position))
        m_view.StartHoldTimer();
}

void CButtonPress::OnLeftUp(const wxPoint& position)
{
    m_last = position;
    // Whatever the look or the place of the release, and even when the panel locked itself meanwhile, the hold
    // ends with the press: a timer left running would act after the finger is gone.
    if (m_holdMode)
        m_view.StopHoldTimer();
    if (m_enteredPressed)
    {
        // The press began outside the button: lifting the finger here is no operation of this button, not even
        // a request to unlock it.
        m_enteredPressed = false;
        m_view.UpdateDrawState(position, false);
        return;
    }
    if (m_view.GetDrawState() == CButtonDrawState::INACTIVE || !m_view.IsOverActiveArea(position))
        return;
    if (m_holdMode && !m_view.IsLocked())
    {
        m_view.UpdateDrawState(position, false);
        return;
    }
    m_view.PostAction();
}

int CButtonPress::ResolveHoldTime(int own, std::optional<int> window)
{
    if (own >= 0)
        return own;
    if (!window || *window < 0)
        return kDefaultHoldTime;
    return *window;
}

int CButtonPress::ParseHoldTime(const wxString& text)
{
    if (text.empty())
        return -1;
    const int value = AttributeToInt(text, -1);
    return value < 0 || value > kLongestOwnHoldTime ? -1 : value;
}
