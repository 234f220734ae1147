#pragma once
// CFrameContextMenu: the main window's themed pop-up menu (style entry `contextmenu`), opened from the logo.
// Modeless: it closes itself (and the toolkit then destroys it) on an entry, Escape, a click outside it, or when
// it loses the focus or is deactivated; an entry's command is then queued to the main window. Where no window
// manager gives it the focus (kiosks), the mouse capture it takes while open lets a click outside close it.
// GUI thread only.
#include "ui/base_dialog.h"

class CFrameContextMenu : public CBaseDialog
{
public:
    static constexpr const char* kStyle = "contextmenu";

    // `anchor`: the screen point it opens near; `compileAllowed`: offer "Compile" and "Reload".
    CFrameContextMenu(wxWindow* mainWindow, const wxPoint& anchor, bool compileAllowed);
    ~CFrameContextMenu() override;

    // False after "Style contextmenu not found", or silently without a `button` child.
    bool Build() override;
    void OnButton(CButtonDialog& button) override;

    // Shows it and takes the mouse; after a failed Build, destroy it instead.
    void Popup();
    // Closes it for good; a second call does nothing.
    void CloseMenu();
    bool IsClosing() const { return m_closing; }

protected:
    bool HandleKey(int key) override;

private:
    void OnKillFocus(wxFocusEvent& event);
    void OnActivate(wxActivateEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);

    wxPoint m_anchor;
    bool m_compileAllowed;
    bool m_closing = false;
};
