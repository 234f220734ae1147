#pragma once
// CButton: the push button of a panel. It shows whether the device state its links describe is selected, reacts
// to hovering and pressing with per-state fonts and backgrounds, and, when operated, switches its links on (or,
// when selected and a link can switch off, off). A plain button acts once it has been held down for the hold time;
// the navigation button and the wheel derive from it and act on release instead (hold mode off).
//
// Looks: see CButtonDrawState. The pointer rules live in CButtonPress, the per-state looks in CButtonStyle; this
// class is the window that joins them to its links, its timer and the main window.
//
// Thread contract: GUI thread, except OnLinkValue and OnLinkError, which run on whichever thread changed a link
// (host, receive or job threads, or the GUI thread itself). They only record selected and error and ask the GUI
// thread to recompute the look; everything that reads the window asserts the GUI thread.
#include <atomic>

#include <wx/timer.h>

#include "controls/base_ctrl.h"
#include "controls/button_draw_state.h"
#include "controls/button_press.h"
#include "controls/button_style.h"

class CButton : public CBaseCtrl, private CButtonPress::CView
{
public:
    static const char* const kKind;  // "button"

    // The one-shot hold timer: when it fires, the button's action event is queued to the button, so that the
    // action runs on the GUI thread from the event loop.
    class CPushCButtonTimer : public wxTimer
    {
    public:
        explicit CPushCButtonTimer(CButton* button);
        void Notify() override;

    private:
        CButton* m_button;
        wxCommandEvent m_event;  // wxEVT_BUTTON carrying the button's window identifier
    };

    CButton(wxWindow* parent, CPanel* panel, CGroup* group);
    ~CButton() override;

    // The base look, then the per-state fonts and backgrounds with their fallbacks. A second entry (a navigation
    // button or a wheel styled by its own kind after `button`) only fills what is still empty.
    void ApplyStyle(const wxXmlNode* entry) override;
    // The base attributes, then `label`/`title` and `maintain_ms`; measures the label.
    void ReadAttributes(wxXmlNode* element) override;
    // Any thread: records whether every top-level link is on, or the first one without a value as error.
    void OnLinkValue() override;
    // Any thread: the control is in error.
    void OnLinkError() override;
    // The base children; a button without any top-level link is disabled.
    void ReadChildren(wxXmlNode* element) override;
    void SetLocked(bool locked) override;
    // Computes the look for a pointer position and press; refreshes when it changed.
    void UpdateDrawState(const wxPoint& position, bool pressed) override;

    void DrawBackground(wxDC& dc) override;
    void SelectLabelFont(wxDC& dc) override;
    void DrawErrorOverlay(wxDC& dc) override;

    // The current look (CButtonDrawState::State).
    int GetDrawState() const override { return m_drawState; }
    // Any thread.
    bool IsSelected() const { return m_selected.load(std::memory_order_acquire); }
    // The button's own hold time from `maintain_ms`; -1 when the window's applies.
    int GetOwnHoldTime() const { return m_holdTime; }
    bool IsHoldMode() const { return m_press.IsHoldMode(); }
    // The point lies on the middle of the control's background, below the group's title band.
    bool IsOverActiveArea(const wxPoint& position) const override;
    bool IsLocked() const override { return CBaseCtrl::IsLocked(); }
    // At least one top-level link writes a value when switched off.
    bool CanSwitchOff() const;
    const CButtonStyle& GetStyle() const { return m_style; }
    const CPushCButtonTimer& GetHoldTimer() const { return m_holdTimer; }

protected:
    // The navigation button and the wheel act on release.
    void SetHoldMode(bool holdMode) { m_press.SetHoldMode(holdMode); }
    // The states select, hover and hover-select have looks of their own (CurrentLook); the others use the base.
    bool HasStateLook() const { return m_drawState >= CButtonDrawState::SELECT; }
    CButtonStyle::Look CurrentLook() const
    {
        return static_cast<CButtonStyle::Look>(m_drawState - CButtonDrawState::SELECT);
    }

    // A kind with pointer handling of its own (the wheel) drops the button's pointer handlers, which would otherwise
    // run after its own since every handler lets the event go on.
    void UnbindPointerHandlers();
    // Stores a look computed by a kind's own rules; refreshes when it changed.
    void SetDrawState(int state);
    // Where the pointer was last seen over the button; the look after a link change is computed for it.
    virtual wxPoint LastPointerPosition() const { return m_press.GetLastPosition(); }
    // Processes a command event with the given identifier in the parent window at once.
    void NotifyParent(int id);

    CButtonStyle m_style;

private:
    void OnEnterWindow(wxMouseEvent& event);
    void OnLeaveWindow(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnAction(wxCommandEvent& event);
    void OnLinkStateEvent(wxThreadEvent& event);

    void StartHoldTimer() override;
    void StopHoldTimer() override;
    void PostAction() override;

    void ReadLabel(const wxXmlNode* element);
    // Asks the GUI thread to recompute the look after a link change; at most one request is queued at a time.
    void RequestLinkStateUpdate();
    // GUI thread: the look after a link change, for the last pointer position and no press.
    void ApplyLinkState();

    CButtonPress m_press{*this};
    CPushCButtonTimer m_holdTimer{this};
    int m_holdTime = -1;
    int m_drawState = CButtonDrawState::INACTIVE;
    std::atomic<bool> m_selected{false};
    std::atomic<bool> m_linkStatePending{false};  // a link change waits for the GUI thread; cleared by its handler
};
