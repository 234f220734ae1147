#pragma once
// CBaseDialog: the base of the panel's skinned dialogs (context menu, keypad, setup, message box). A small
// borderless frame that paints a theme background, its own text fields and a list of CButtonDialog buttons, tracks
// the mouse over them and tells the concrete dialog which button was released (OnButton).
//
// Used modal (construct, Build, ShowModal, then the creator destroys it) or modeless (the context menu: it
// destroys itself once closed). While modal, a close request (a window manager's Alt+F4, the main window going
// away) ends the loop with the close result instead of destroying the dialog inside its own loop; ShowModal hides
// the dialog and only its creator deletes it.
//
// Thread contract: GUI thread only.
#include <functional>
#include <memory>
#include <vector>

#include <wx/frame.h>

#include "theme/background.h"
#include "ui/button_dialog.h"
#include "ui/dialog_geometry.h"

class wxDC;
class wxGUIEventLoop;
class wxXmlNode;

class CBaseDialog : public wxFrame
{
public:
    // Called once from inside every modal loop, right after it started (tests drive dialogs through it).
    using ModalHook = std::function<void(CBaseDialog& dialog)>;

    CBaseDialog(wxWindow* parent, const wxPoint& position = wxDefaultPosition);
    ~CBaseDialog() override;

    // Looks up the style entry, applies it and creates the buttons and fields; false when it cannot.
    virtual bool Build() = 0;
    // A button was released over itself (or repeats while held).
    virtual void OnButton(CButtonDialog& button) = 0;
    // The entry's `background`, `button-width`, `button-height` and `width` (names without regard to case).
    virtual void ApplyDialogStyle(const wxXmlNode* entry);

    // Shows the dialog, lets only it take input until a handler ends it, hides it and returns the result.
    int ShowModal();
    // Ends the modal loop with a result (harmless when no loop runs).
    void EndDialog(int result);
    bool IsModalRunning() const { return m_loop != nullptr; }
    // What a close request ends the modal loop with.
    virtual int GetCloseResult() const { return wxID_CANCEL; }

    // A position near (x, y) that keeps the dialog on the display holding that point.
    wxPoint PlaceNear(int x, int y) const;

    static ModalHook SetModalHook(ModalHook hook);

    // Painting: everything (the buffered paint's content) and one button over its piece of the background.
    void PaintTo(wxDC& dc);
    void DrawButtonOver(wxDC& dc, CButtonDialog& button);

    // The mouse, as the event handlers see it (tests call these with client points).
    void HoverAt(const wxPoint& point);
    void Leave();
    void Press();
    void Release();

    int GetResult() const { return m_result; }
    int GetButtonWidth() const { return m_buttonWidth; }
    int GetButtonHeight() const { return m_buttonHeight; }
    int GetStyleWidth() const { return m_width; }
    const CBackground& GetDialogBackground() const { return m_background; }
    const std::vector<std::unique_ptr<CButtonDialog>>& GetButtons() const { return m_buttons; }
    CButtonDialog* GetCurrentButton() const { return m_current; }
    CButtonDialog* FindButton(const wxString& label) const;

    bool AcceptsFocus() const override { return true; }
    // The dialog owns its buttons; they are painted and hit-tested in the order they were added.
    CButtonDialog* AddButton(std::unique_ptr<CButtonDialog> button);

protected:
    // The style entry of a dialog kind ("password", "setup", ...); null without a style registry or entry.
    static const wxXmlNode* FindDialogStyle(const char* kind);
    DialogBorders GetBorders() const;
    // The concrete dialog's own fields, painted between the background and the buttons.
    virtual void DrawFields(wxDC&) {}
    // Redraws a field alone: the background under it, then the field.
    void RedrawField(class CTextDialog& field);
    // Modeless dialogs destroy themselves when closed.
    void SetModeless() { m_modeless = true; }
    void OnChar(wxKeyEvent& event);
    // Keys the concrete dialog handles; true when the key was consumed.
    virtual bool HandleKey(int) { return false; }

private:
    void OnPaint(wxPaintEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnClose(wxCloseEvent& event);
    void SetButtonState(CButtonDialog& button, int state);
    void RedrawButton(CButtonDialog& button);
    void DrawBackgroundPiece(wxDC& dc, const wxRect& rect);

    CBackground m_background;
    CButtonDialog* m_current = nullptr;
    std::vector<std::unique_ptr<CButtonDialog>> m_buttons;
    int m_buttonWidth = kDefaultSize;
    int m_buttonHeight = kDefaultSize;
    int m_width = -1;
    int m_result = wxID_CANCEL;
    bool m_done = true;
    bool m_modeless = false;
    wxGUIEventLoop* m_loop = nullptr;

    static constexpr int kDefaultSize = 100;
};
