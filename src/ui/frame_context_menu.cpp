/*
 * Shows a modeless pop-up of themed buttons near a screen point and turns the chosen entry into a
 * command queued to its parent window. Build reads the style entry, takes the list from
 * MenuEntries and the rectangles from MenuLayout, then sizes and places the dialog; Popup then
 * shows it and captures the mouse. Every way out (an entry, Escape, an outside click, loss of
 * focus or activation, lost capture) goes through CloseMenu, whose m_closing flag makes any later
 * call return at once.
 */
#include "ui/frame_context_menu.h"

#include <wx/log.h>
#include <wx/xml/xml.h>

#include "controls/current_password.h"
#include "storage/xml_helpers.h"
#include "theme/style_registry.h"
#include "ui/menu_entries.h"

CFrameContextMenu::CFrameContextMenu(wxWindow* mainWindow, const wxPoint& anchor, bool compileAllowed)
    : CBaseDialog(mainWindow), m_anchor(anchor), m_compileAllowed(compileAllowed)
{
    SetModeless();
    // Each of these handlers ends in CloseMenu; closing can itself raise focus, activation and
    // capture-lost events, which m_closing then turns away.
    Bind(wxEVT_KILL_FOCUS, &CFrameContextMenu::OnKillFocus, this);
    Bind(wxEVT_ACTIVATE, &CFrameContextMenu::OnActivate, this);
    Bind(wxEVT_LEFT_DOWN, &CFrameContextMenu::OnLeftDown, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CFrameContextMenu::OnCaptureLost, this);
}

CFrameContextMenu::~CFrameContextMenu()
{
    // A capture still held here would be left on a window that is going away, so it is released
    // first.
    if (HasCapture())
        ReleaseMouse();
}

bool CFrameContextMenu::Build()
{
    const wxXmlNode* entry = FindDialogStyle(kStyle);
    if (!entry)
        return false;
    ApplyDialogStyle(entry);
    const wxXmlNode* look = FindChildElement(entry, "button");
    if (!look)
        return false;
    // A non-empty current password counts as unlocked, which adds the Lock entry.
    const std::vector<MenuEntry> entries = MenuEntries(!GetCurrentPassword().empty(), m_compileAllowed);
    const MenuLayout layout =
        MenuLayout::Make(GetBorders(), wxSize(GetButtonWidth(), GetButtonHeight()), static_cast<int>(entries.size()));
    for (size_t k = 0; k < entries.size(); ++k)
    {
        const wxRect& rect = layout.entries[k];
        AddButton(std::make_unique<CButtonDialog>(look, entries[k].label, entries[k].id, rect.x, rect.y, rect.width,
                                                  rect.height));
    }
    SetClientSize(layout.dialog);
    Move(PlaceNear(m_anchor.x, m_anchor.y));
    return true;
}

void CFrameContextMenu::Popup()
{
    Show();
    Raise();
    SetFocus();
    // The capture sends presses outside the menu to OnLeftDown.
    if (!HasCapture())
        CaptureMouse();
}

void CFrameContextMenu::CloseMenu()
{
    if (m_closing)
        return;
    // Set before releasing and closing, because both can re-enter CloseMenu through the bound
    // handlers.
    m_closing = true;
    if (HasCapture())
        ReleaseMouse();
    Close(true);
}

// The entry's command goes to the main window after the menu has closed. Exit is a close of the main window,
// whose event names the main window itself: the menu is gone by the time it is handled.
void CFrameContextMenu::OnButton(CButtonDialog& button)
{
    // Parent and id are read before CloseMenu, so nothing of the menu is used once it starts
    // closing.
    wxWindow* mainWindow = GetParent();
    const int id = button.GetId();
    CloseMenu();
    if (!mainWindow)
        return;
    if (id == wxID_EXIT)
    {
        auto* close = new wxCloseEvent(wxEVT_CLOSE_WINDOW, mainWindow->GetId());
        close->SetEventObject(mainWindow);
        // Not vetoable, so the main window's close handler cannot refuse it.
        close->SetCanVeto(false);
        wxQueueEvent(mainWindow, close);
        return;
    }
    auto* command = new wxCommandEvent(wxEVT_COMMAND_BUTTON_CLICKED, id);
    command->SetEventObject(mainWindow);
    wxQueueEvent(mainWindow, command);
}

bool CFrameContextMenu::HandleKey(int key)
{
    if (key != WXK_ESCAPE)
        return false;
    CloseMenu();
    return true;
}

void CFrameContextMenu::OnKillFocus(wxFocusEvent& event)
{
    event.Skip();
    CloseMenu();
}

void CFrameContextMenu::OnActivate(wxActivateEvent& event)
{
    event.Skip();
    if (!event.GetActive())
        CloseMenu();
}

// With the mouse captured, a press anywhere reaches the menu: one outside it closes it without a command.
void CFrameContextMenu::OnLeftDown(wxMouseEvent& event)
{
    if (!wxRect(GetClientSize()).Contains(event.GetPosition()))
    {
        CloseMenu();
        return;
    }
    // A press inside passes on so that the buttons can react to it.
    event.Skip();
}

void CFrameContextMenu::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    CloseMenu();
}
