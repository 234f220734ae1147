#include "app/app.h"

#include <clocale>

#include <wx/config.h>
#include <wx/filefn.h>
#include <wx/image.h>
#include <wx/msgdlg.h>

#include "app/log_setup.h"
#include "ui/app_events.h"
#include "app/roots_setup.h"
#include "app/standard_dirs.h"
#include "app/thread_logger.h"
#include "controls/command_ids.h"
#include "links/host_list.h"
#include "platform/debug_console.h"
#include "platform/socket_layer.h"
#include "storage/path_text.h"
#include "storage/roots.h"
#include "storage/user_report.h"
#include "ui/frame.h"

namespace
{
const char kAppName[] = "VARNEK Orvanta Panel";

// Deleting a log target does not show what it still holds: flush first, so that messages waiting in the
// toolkit's default target (errors of the command line) reach the user.
void FlushAndDelete(wxLog* target)
{
    if (target)
        target->Flush();
    delete target;
}
}  // namespace

CApp::CApp(const CCommandLine& commandLine) : m_commandLine(commandLine)
{
    Bind(EVT_RELOAD_FRAME, &CApp::OnReloadFrame, this);
    Bind(EVT_TOGGLE_CONSOLE, &CApp::OnToggleConsole, this);
}

bool CApp::OnInit()
{
    SetVendorName("VARNEK");
    SetAppName(kAppName);
    CThreadLogger::SetVerbosity(wxLOG_Info);
    if (!HandleCommandLine())
        return FailStartup();
    std::setlocale(LC_NUMERIC, "C");  // numbers are written and read with a point, whatever the user's locale
    if (!SetUpRoots())
        return FailStartup();
    InstallLog();
    if (m_source.empty())
    {
        wxMessageBox("Missing application file or directory", kAppName, wxOK | wxICON_ERROR);
        return FailStartup();
    }
    if (!OpenUserSettings())
        return FailStartup();
    m_socketsStarted = StartSocketLayer();
    if (!m_socketsStarted)
        return FailStartup();
    wxInitAllImageHandlers();
    AllocateCommandIds();
    InstallMessageBoxes();
    CreateHostList();
    if (!CreateMainWindow())
        return FailStartup();
    return true;
}

// The part of the command line that is left for the windowed start-up: its errors reach the toolkit's default
// log target (shown when the program's log replaces it), then the verbosity and the source take effect.
bool CApp::HandleCommandLine()
{
    for (const wxString& error : m_commandLine.errors)
        wxLogError("%s", error);
    if (m_commandLine.EndsWithoutWindow())
        return false;
    CThreadLogger::SetVerbosity(m_commandLine.verbosity);
    m_source = m_commandLine.source;
    if (m_commandLine.toolkitVerbose)
        wxLog::SetVerbose(true);
    return true;
}

// The log goes to standard error and to a file (log_setup.h).
void CApp::InstallLog()
{
    m_log = InstallProgramLog(m_commandLine);
}

// Start-up steps 5 to 7: the THEME and LOG roots, the roots file and the roots' directories. A directory that
// cannot be made is logged and start-up goes on.
bool CApp::SetUpRoots()
{
    SetUpStartupRoots(CStandardDirs::Get());
    CreateRootDirs();
    return true;
}

// Start-up step 10: the per-user settings file as the global configuration object. When its directory cannot be
// made, the toolkit's default configuration (created on demand) serves instead.
bool CApp::OpenUserSettings()
{
    InstallUserSettings(CStandardDirs::Get());
    return true;
}

// Start-up step 13: the process-wide host table, unless one exists already.
void CApp::CreateHostList()
{
    if (!CHostList::Get())
        m_hostList = new CHostList;
}

// Stops every host and deletes the table made at start-up.
void CApp::DeleteHostList()
{
    delete m_hostList;
    m_hostList = nullptr;
}

// What the operator must acknowledge (a project that can not be opened, a compile's outcome) comes up in a message
// box. The text also goes to the log, which is all that is left of it once the box is closed.
void CApp::InstallMessageBoxes()
{
    SetUserReport([](ReportKind kind, const wxString& text) {
        if (kind == ReportKind::Error)
            wxLogError("%s", text);
        else
            wxLogMessage("%s", text);
        wxMessageBox(text, kAppName, wxOK | (kind == ReportKind::Error ? wxICON_ERROR : wxICON_INFORMATION));
    });
}

// Start-up step 14 and Reload: a new main window as the top window (whose end ends the program), loaded from the
// source and shown; false when loading fails, after the window was closed.
bool CApp::CreateMainWindow()
{
    auto* frame = new CFrame(kAppName);
    SetTopWindow(frame);
    SetExitOnFrameDelete(true);
    if (!frame->LoadApplication(m_source))
    {
        frame->Close(true);
        return false;
    }
    frame->Show();
    return true;
}

bool CApp::FailStartup()
{
    wxConfigBase::DontCreateOnDemand();
    delete wxConfigBase::Set(nullptr);
    DeleteHostList();
    FlushAndDelete(wxLog::SetActiveTarget(nullptr));
    m_log = nullptr;
    if (m_socketsStarted)
        StopSocketLayer();
    m_socketsStarted = false;
    return false;
}

int CApp::OnExit()
{
    if (m_consoleOpen)
        CloseDebugConsole();
    m_consoleOpen = false;
    DeleteHostList();
    FlushAndDelete(wxLog::SetActiveTarget(nullptr));
    if (m_socketsStarted)
        StopSocketLayer();
    m_socketsStarted = false;
    m_log = nullptr;
    return wxApp::OnExit();
}

void CApp::OnReloadFrame(wxCommandEvent&)
{
    // A request handled inside a dialog's loop (it was queued before the dialog opened) would delete the window
    // under that dialog's handler: it is dropped like every request that comes while a dialog runs.
    if (const auto* frame = dynamic_cast<CFrame*>(GetTopWindow()); frame && frame->IsBusy())
        return;
    SetExitOnFrameDelete(false);
    if (wxWindow* top = GetTopWindow())
        delete top;  // its destructor shuts its content down: hosts stopped, panels and styles destroyed
    // Closing the new window when it can not load ends the program: it is the last window.
    CreateMainWindow();
}

void CApp::OnToggleConsole(wxCommandEvent& event)
{
    if (event.GetInt() == 0 || m_consoleOpen)
    {
        CloseDebugConsole();
        m_consoleOpen = false;
        return;
    }
    m_consoleOpen = OpenDebugConsole([this] { QueueConsoleRequest(false, this); });
}
