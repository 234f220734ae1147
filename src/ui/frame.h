#pragma once
// CFrame: the program's main window. A borderless, skinned frame that opens a project source (directory,
// application document or package), loads its theme, hosts and panels, shows one panel at a time sized around
// it, draws the theme's background and the logo, lets the operator drag it by its border and opens the menu from
// the logo. It owns the panels, the window background and the auto-lock timer; the style registry and the host
// table are process-wide objects that live as long as it does (ShutdownContent ends them).
//
// Thread contract: GUI thread only. Host threads reach the controls through their links, never this window.
#include <memory>
#include <unordered_map>

#include <wx/frame.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include "controls/control_host.h"
#include "storage/dir.h"
#include "theme/background.h"
#include "theme/image.h"

class CBaseDialog;
class CFrameContextMenu;
class CPanel;
class wxBoxSizer;
class wxDC;
class wxXmlNode;

class CFrame : public wxFrame, public CControlHost
{
public:
    // One-shot timer that locks the panel after the auto-lock delay: it queues an ID_LOCK command to its owner.
    class CAutoLockTimer : public wxTimer
    {
    public:
        explicit CAutoLockTimer(wxEvtHandler* owner) : m_owner(owner) {}
        void Notify() override;
        // Starts again from the full delay when a password is unlocked and the delay is at least a minute;
        // stops otherwise.
        void Restart(int minutes);
        // The length of a minute in milliseconds (tests shorten it); returns the previous one.
        static int SetMinuteMs(int ms);

    private:
        wxEvtHandler* m_owner;
        static int s_msPerMinute;
    };

    static const char* const kCaption;  // "VARNEK Orvanta Panel": the window's title and every message box's caption

    // A hidden window with nothing loaded; makes the style registry when there is none.
    explicit CFrame(const wxString& title);
    ~CFrame() override;

    // Opens the project; false after the operator was told why (ReportToUser) or when the source's directory can
    // not even be named.
    bool LoadApplication(const wxString& source);
    // Shows the named panel; logs "Panel %s not found" and keeps the visible one for an unknown name.
    void ShowPanel(const wxString& name);
    // Re-reads the auto-lock minutes, the hold time and the VU speed from the user settings.
    void LoadSettings();
    // Makes `password` the current one (empty: lock), updates every control's lock and the auto-lock timer.
    void SetPassword(const wxString& password);
    // Writes posx/posy and flushes the settings file.
    void SavePosition();
    // Saves the position, stops the hosts and destroys the content; harmless when repeated.
    void ShutdownContent();
    // Sizes the window around a panel of that minimum size and places the logo.
    void ResizeToPanel(const wxSize& panel);
    // What a paint shows: the skin at the window's size (or a plain fill without one) and the logo.
    void Draw(wxDC& dc);

    // CControlHost
    int GetHoldTime() const override { return m_holdTime; }
    CBackground& GetWindowBackground() override { return m_background; }
    wxPoint GetGridOrigin() const override { return m_gridOrigin; }

    const CDir& GetProjectDir() const { return m_projectDir; }
    CPanel* FindPanel(const wxString& name) const;
    size_t GetPanelCount() const { return m_panels.size(); }
    // The panel whose grid is shown, or null.
    CPanel* GetVisiblePanel() const;
    int GetAutoLockMinutes() const { return m_autoLockMinutes; }
    CAutoLockTimer& GetAutoLockTimer() { return m_autoLockTimer; }
    const wxRect& GetLogoRect() const { return m_logoRect; }
    bool IsSmallLogo() const { return m_smallLogoShown; }
    bool IsDragging() const { return m_dragging; }
    // The open context menu, or null.
    CFrameContextMenu* GetContextMenu() const { return m_menu.get(); }
    // The modal dialog running, or null; a compile counts as busy too.
    CBaseDialog* GetModalDialog() const { return m_modal; }
    bool IsBusy() const { return m_busy; }
    // Opens the context menu at the logo, or closes it when it is open.
    void OpenMenu();

private:
    void LoadLogos();
    wxPoint ReadStoredPosition() const;
    void PlaceWindow();

    // Opening a project (frame_load.cpp).
    bool OpenProjectDirectory(const wxString& source, wxString& documentName);
    std::unique_ptr<wxXmlNode> ReadApplication(const wxString& documentName);
    void TakeWindowBackground();
    void LoadChildren(wxXmlNode* root);
    bool LoadPanel(wxXmlNode* element);
    void BuildWindowSizer();

    // Drawing and the mouse (frame_view.cpp).
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    bool IsOnBorder(const wxPoint& point) const;
    void EndDrag();

    void OnClose(wxCloseEvent& event);
    void OnShowPanel(wxCommandEvent& event);
    void BindCommands();

    // The menu's commands and the lock (frame_commands.cpp).
    void BindMenuCommands();
    void OnLock(wxCommandEvent& event);
    void OnUnlock(wxCommandEvent& event);
    void OnCompile(wxCommandEvent& event);
    void OnReload(wxCommandEvent& event);
    void OnSetup(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);
    void OnActivity(wxCommandEvent& event);
    void OnLog(wxCommandEvent& event);
    bool CompileAllowed() const;
    void CloseMenu();
    // Runs a built modal dialog; false (nothing shown) when another dialog or a compile is under way or the
    // dialog cannot be built.
    bool RunDialog(CBaseDialog& dialog, int& result);
    // A close while a modal dialog runs ends the dialog first and comes back once it has returned.
    bool EndDialogBeforeClose(wxCloseEvent& event);
    void FinishBusy();

    CAutoLockTimer m_autoLockTimer;
    int m_autoLockMinutes = 5;
    wxBoxSizer* m_panelsSizer = nullptr;  // owned by the window sizer once that is installed
    std::unordered_map<wxString, std::unique_ptr<CPanel>> m_panels;
    CPanel* m_visible = nullptr;
    CBackground m_background;
    CImage m_largeLogo;
    CImage m_smallLogo;
    wxBitmap m_logoCache[2];  // small, large
    bool m_smallLogoShown = false;
    wxRect m_logoRect;
    wxPoint m_dragStart;
    bool m_dragging = false;
    CDir m_projectDir;
    int m_holdTime = 500;
    wxPoint m_stored{-1, -1};  // the position read from the settings, applied once the window has its size
    wxPoint m_gridOrigin;
    bool m_placed = false;  // the project was loaded and the window given its place
    bool m_shutDown = false;
    wxWeakRef<CFrameContextMenu> m_menu;
    CBaseDialog* m_modal = nullptr;  // the modal dialog running in one of the handlers (not owned)
    bool m_busy = false;             // a dialog or a compile is under way: later requests are dropped
    bool m_closeRequested = false;   // a close came while busy
};
