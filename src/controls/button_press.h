#pragma once
// CButtonPress: what the pointer does to a push button. It follows the mouse events of one button (enter, leave,
// motion, left down, left up), remembers where the pointer was and whether it came in with the left button already
// down, and decides when the hold timer starts and stops and when the button acts. The button behind it (its look,
// its active area, its timer, its action) is reached through CButtonPress::CView, so that the rules run without a
// window.
//
// In hold mode (plain buttons) the action fires from the hold timer while the button is still down and a release
// never acts; without it (navigation buttons, wheels) the action fires on release. A press that slid in from
// outside never acts.
//
// Thread contract: GUI thread only.
#include <optional>

#include <wx/gdicmn.h>

class CButtonPress
{
public:
    // The button as the press logic sees it.
    class CView
    {
    public:
        virtual ~CView() = default;
        virtual bool IsOverActiveArea(const wxPoint& position) const = 0;
        virtual bool IsLocked() const = 0;
        // The current look (CButtonDrawState::State).
        virtual int GetDrawState() const = 0;
        virtual void UpdateDrawState(const wxPoint& position, bool pressed) = 0;
        virtual void StartHoldTimer() = 0;
        virtual void StopHoldTimer() = 0;
        // Queues the button's action event.
        virtual void PostAction() = 0;
    };

    // Where the pointer is after it left the button.
    static const wxPoint kNowhere;  // (-1, -1)
    // The hold time when neither the button nor the window gives one.
    static const int kDefaultHoldTime = 500;

    explicit CButtonPress(CView& view) : m_view(view) {}

    void SetHoldMode(bool holdMode) { m_holdMode = holdMode; }
    bool IsHoldMode() const { return m_holdMode; }
    bool IsEnteredPressed() const { return m_enteredPressed; }
    const wxPoint& GetLastPosition() const { return m_last; }

    void OnEnter(const wxPoint& position, bool leftDown, bool applicationActive);
    void OnLeave();
    void OnMotion(const wxPoint& position, bool leftDown);
    void OnLeftDown(const wxPoint& position, bool leftDown);
    void OnLeftUp(const wxPoint& position);

    // The hold time of a button: its own `maintain_ms` (-1: none), else the window's hold time (none when the
    // button has no main window). 0 means act on the press itself.
    static int ResolveHoldTime(int own, std::optional<int> window);
    // A `maintain_ms` text: -1 when empty, not a number (logged) or outside 0..500.
    static int ParseHoldTime(const wxString& text);

private:
    CView& m_view;
    bool m_holdMode = true;
    bool m_enteredPressed = false;
    wxPoint m_last{0, 0};
};
