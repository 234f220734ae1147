#pragma once
// CButtonDialog: a push button painted by a skinned dialog (a menu entry, a keypad key, OK). Not a window: its
// dialog places it, tracks the mouse over it and draws it. Four looks, one per state, from an element of the
// dialog's style entry; a look that is not given falls back along select -> normal, hover -> select,
// hover-select -> hover. A button asked to auto-repeat owns a CPushCButtonTimer that makes its dialog act on it
// again and again while it is held. GUI thread only.
#include <array>
#include <memory>

#include <wx/gdicmn.h>
#include <wx/string.h>
#include <wx/timer.h>

#include "theme/background.h"
#include "ui/repeat_schedule.h"

class CBaseDialog;
class CFont;
class wxDC;
class wxXmlNode;

class CButtonDialog
{
public:
    enum State
    {
        Normal,
        Select,  // pressed
        Hover,
        HoverSelect,
        StateCount
    };

    // The auto-repeat of a held button: 500 ms after the press, then every 250 ms speeding up (CRepeatSchedule);
    // each repeat calls the owner dialog's OnButton for the button. Without an owner it does nothing.
    class CPushCButtonTimer : public wxTimer
    {
    public:
        CPushCButtonTimer(CBaseDialog* owner, CButtonDialog& button) : m_owner(owner), m_button(button) {}
        void Notify() override;
        void StartRepeat();
        void StopRepeat();
        const CRepeatSchedule& GetSchedule() const { return m_schedule; }

    private:
        CBaseDialog* m_owner;
        CButtonDialog& m_button;
        CRepeatSchedule m_schedule;
    };

    // `element` may be null (no look: nothing is drawn, the button still reacts). `repeatOwner`: the dialog to
    // act on while the button is held, or null for a button that acts only at its release.
    CButtonDialog(const wxXmlNode* element, const wxString& label, int id, int x, int y, int width, int height,
                  CBaseDialog* repeatOwner = nullptr);
    virtual ~CButtonDialog();
    CButtonDialog(const CButtonDialog&) = delete;
    CButtonDialog& operator=(const CButtonDialog&) = delete;

    void Draw(wxDC& dc);

    const wxRect& GetRect() const { return m_rect; }
    const wxString& GetLabel() const { return m_label; }
    int GetId() const { return m_id; }
    int GetState() const { return m_state; }
    void SetState(int state) { m_state = state; }
    bool HasRepeat() const { return m_timer != nullptr; }
    CPushCButtonTimer* GetTimer() const { return m_timer.get(); }
    // Stops the auto-repeat, if any.
    void StopRepeat();
    const CBackground& GetBackground(int state) const { return m_backgrounds[state]; }
    CFont* GetFont(int state) const { return m_fonts[state]; }

private:
    void ReadLooks(const wxXmlNode* element);

    wxRect m_rect;
    wxString m_label;
    int m_id;
    int m_state = Normal;
    std::array<CBackground, StateCount> m_backgrounds;
    std::array<CFont*, StateCount> m_fonts{};  // the style registry's
    std::unique_ptr<CPushCButtonTimer> m_timer;
};
