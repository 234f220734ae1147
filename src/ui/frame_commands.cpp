// The main window's commands: the context menu and what its entries do (lock, unlock, compile, reload, setup,
// About, the debugging console), the activity that keeps the panel unlocked, and the current password.
//
// One dialog or compile at a time: a request that arrives while one is under way (a touch that bounced on a
// locked button, a command queued before the keypad opened and handled by its loop) is dropped.
#include <wx/log.h>
#include <wx/msgdlg.h>

#include "controls/command_ids.h"
#include "controls/current_password.h"
#include "controls/panel.h"
#include "storage/compile.h"
#include "storage/dir_data.h"
#include "storage/user_report.h"
#include "ui/app_events.h"
#include "ui/frame.h"
#include "ui/frame_context_menu.h"
#include "ui/message_box_dlg.h"
#include "ui/password_dlg.h"
#include "ui/setup_dlg.h"

namespace
{
// Where the keypad and the setup dialog are created before they centre themselves on the main window.
const wxPoint kDialogPosition(5, 5);
}  // namespace

void CFrame::BindMenuCommands()
{
    Bind(wxEVT_COMMAND_BUTTON_CLICKED, &CFrame::OnLock, this, ID_LOCK);
    Bind(wxEVT_COMMAND_BUTTON_CLICKED, &CFrame::OnUnlock, this, ID_UNLOCK);
    Bind(wxEVT_COMMAND_BUTTON_CLICKED, &CFrame::OnCompile, this, ID_COMPILE);
    Bind(wxEVT_COMMAND_BUTTON_CLICKED, &CFrame::OnReload, this, ID_RELOAD);
    Bind(wxEVT_COMMAND_BUTTON_CLICKED, &CFrame::OnSetup, this, ID_SETUP);
    Bind(wxEVT_COMMAND_BUTTON_CLICKED, &CFrame::OnAbout, this, wxID_ABOUT);
    Bind(wxEVT_COMMAND_BUTTON_CLICKED, &CFrame::OnActivity, this, ID_ACTIVITY);
    Bind(wxEVT_COMMAND_BUTTON_CLICKED, &CFrame::OnLog, this, ID_LOG);
}

bool CFrame::CompileAllowed() const
{
    return m_projectDir.IsOk() && m_projectDir.GetData()->IsNative();
}

void CFrame::OpenMenu()
{
    if (m_menu)
    {
        CloseMenu();
        return;
    }
    if (m_busy)
        return;
    const wxPoint anchor = ClientToScreen(m_logoRect.GetTopRight());
    auto* menu = new CFrameContextMenu(this, anchor, CompileAllowed());
    if (!menu->Build())
    {
        menu->Destroy();
        return;
    }
    m_menu = menu;
    menu->Popup();
}

void CFrame::CloseMenu()
{
    if (m_menu)
        m_menu->CloseMenu();
    m_menu = nullptr;
}

void CFrame::SetPassword(const wxString& password)
{
    SetCurrentPassword(password);
    for (const auto& panel : m_panels)
        panel.second->UpdateLocks();
    m_autoLockTimer.Restart(m_autoLockMinutes);
}

bool CFrame::RunDialog(CBaseDialog& dialog, int& result)
{
    if (m_busy)
        return false;
    CloseMenu();
    if (!dialog.Build())
        return false;
    m_busy = true;
    m_modal = &dialog;
    result = dialog.ShowModal();
    m_modal = nullptr;
    return true;
}

// The end of a dialog or compile: a close that came meanwhile goes ahead now.
void CFrame::FinishBusy()
{
    m_busy = false;
    if (m_closeRequested)
        CallAfter([this] { Close(true); });
}

bool CFrame::EndDialogBeforeClose(wxCloseEvent&)
{
    if (!m_busy)
        return false;
    m_closeRequested = true;
    if (m_modal)
        m_modal->EndDialog(m_modal->GetCloseResult());
    return true;
}

void CFrame::OnLock(wxCommandEvent&)
{
    SetPassword(wxString());
}

void CFrame::OnUnlock(wxCommandEvent&)
{
    if (m_busy)
        return;
    int result = wxID_CANCEL;
    {
        CPasswordDlg keypad(this, kDialogPosition);
        if (RunDialog(keypad, result) && result == wxID_OK && !m_closeRequested)
            SetPassword(keypad.GetPassword());
    }
    FinishBusy();
}

void CFrame::OnSetup(wxCommandEvent&)
{
    if (m_busy)
        return;
    int result = wxID_CANCEL;
    {
        CSetupDlg setup(this, kDialogPosition);
        if (RunDialog(setup, result) && result == wxID_OK)
            LoadSettings();
    }
    FinishBusy();
}

void CFrame::OnAbout(wxCommandEvent&)
{
    if (m_busy)
        return;
    int result = wxID_CANCEL;
    {
        CMessageBoxDlgOk about(this, AboutText());
        RunDialog(about, result);
    }
    FinishBusy();
}

// The compile reports its outcome in the themed box, or in the toolkit's plain one when the theme has none: a
// compile outcome is never silent.
void CFrame::OnCompile(wxCommandEvent&)
{
    if (m_busy || !CompileAllowed())
        return;
    CloseMenu();
    m_busy = true;
    const UserReportFunction previous = SetUserReport([this](ReportKind kind, const wxString& text) {
        if (kind == ReportKind::Error)
            wxLogError("%s", text);
        else
            wxLogMessage("%s", text);
        CMessageBoxDlgOk box(this, text);
        if (!box.Build())
        {
            wxMessageBox(text, kCaption, wxOK | (kind == ReportKind::Error ? wxICON_ERROR : wxICON_INFORMATION), this);
            return;
        }
        m_modal = &box;
        box.ShowModal();
        m_modal = nullptr;
    });
    CCompile(m_projectDir).Compile();
    SetUserReport(previous);
    FinishBusy();
}

void CFrame::OnReload(wxCommandEvent&)
{
    if (m_busy)
        return;
    CloseMenu();
    QueueReloadRequest();
}

void CFrame::OnActivity(wxCommandEvent&)
{
    m_autoLockTimer.Restart(m_autoLockMinutes);
}

void CFrame::OnLog(wxCommandEvent&)
{
    CloseMenu();
    QueueConsoleRequest(true);
}
