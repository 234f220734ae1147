// The main window's menu, lock, keypad, auto-lock, setup and compile, with every modal dialog driven from inside
// its loop.
#include <filesystem>

#include <gtest/gtest.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>
#include <wx/weakref.h>

#include "controls/base_ctrl.h"
#include "controls/command_ids.h"
#include "controls/current_password.h"
#include "controls/panel.h"
#include "storage/container_types.h"
#include "storage/file.h"
#include "ui/dialog_fixture.h"
#include "ui/frame.h"
#include "ui/frame_context_menu.h"
#include "ui/message_box_dlg.h"
#include "ui/password_dlg.h"
#include "ui/setup_dlg.h"

namespace uitest
{
namespace
{
// The first button is locked by 1234 and the second has no password, so Controls()[0] locks and
// Controls()[1] never does.
const char kLockedProject[] =
    "<application><panel name='Main'><row><button pwd='1234'/><button/></row></panel></application>";

class FrameLockTest : public DialogFixture
{
protected:
    // Everything is logged, so that a password that reached the log at any level would be seen.
    FrameLockTest() : m_level(wxLog::GetLogLevel())
    {
        AllocateCommandIds();
        // Verbose output plus the highest level let every message reach m_log, which the
        // destructor searches for passwords.
        wxLog::SetVerbose(true);
        wxLog::SetLogLevel(wxLOG_Max);
    }
    ~FrameLockTest() override
    {
        // No password typed or set by any test may appear in any captured line.
        for (const char* password : {"1234", "4321", "4711"})
            EXPECT_EQ(m_log.Count(password), 0) << m_log.Dump();
        wxLog::SetLogLevel(m_level);
        wxLog::SetVerbose(false);
        // Restores the real minute length and clears the process-wide password, which would
        // otherwise carry into the next test.
        CFrame::CAutoLockTimer::SetMinuteMs(60000);
        SetCurrentPassword(wxString());
    }

    CFrame* Load(const char* xml = kLockedProject)
    {
        // Project rewrites Studio/index.xml, so each call replaces the project; on failure the log
        // is printed.
        CFrame* frame = LoadedFrame(Project("Studio", xml));
        EXPECT_TRUE(frame) << m_log.Dump();
        return frame;
    }
    // The visible panel's controls.
    std::vector<CBaseCtrl*> Controls() const { return m_frame->GetVisiblePanel()->GetControls(); }
    // ProcessWindowEvent handles the click at once, so a modal dialog the command opens has run
    // and closed before Command returns.
    void Command(int id)
    {
        wxCommandEvent event(wxEVT_COMMAND_BUTTON_CLICKED, id);
        m_frame->ProcessWindowEvent(event);
    }
    // Unlocks through the keypad with typed keys, then Enter.
    void Unlock(const std::string& digits)
    {
        // The driver is registered before the command, because the keypad runs modally inside
        // Command(ID_UNLOCK).
        DriveModal([digits](CBaseDialog& keypad) {
            for (char digit : digits)
                Type(keypad, digit);
            Type(keypad, WXK_RETURN);
        });
        Command(ID_UNLOCK);
    }
    std::vector<wxString> MenuLabels()
    {
        m_frame->OpenMenu();
        CFrameContextMenu* menu = m_frame->GetContextMenu();
        std::vector<wxString> labels;
        // No menu opened gives an empty label list.
        if (!menu)
            return labels;
        for (const auto& button : menu->GetButtons())
            labels.push_back(button->GetLabel());
        m_frame->OpenMenu();  // a second click on the logo closes it
        // Work queued by the closing menu is handled, so the next call starts with no menu.
        Drain();
        return labels;
    }
    // Counts the commands that reach the main window.
    int CountCommands()
    {
        // Handlers hold a pointer to m_commands, so they keep counting after this returns; Skip
        // lets the frame's own handler still run.
        int* count = &m_commands;
        for (int id : {ID_LOCK, ID_UNLOCK, ID_COMPILE, ID_RELOAD, ID_SETUP, int(wxID_ABOUT), ID_LOG})
            m_frame->Bind(
                wxEVT_COMMAND_BUTTON_CLICKED,
                [count](wxCommandEvent& event) {
                    ++*count;
                    event.Skip();
                },
                id);
        return m_commands;
    }
    int m_commands = 0;
    wxLogLevel m_level;
};

TEST_F(FrameLockTest, MenuEntriesFollowTheLockAndTheProject)
{
    ASSERT_TRUE(Load());
    using V = std::vector<wxString>;
    // While locked there is Unlock but no Lock; a password adds Lock after Unlock.
    EXPECT_EQ(MenuLabels(), (V{"Unlock", "Compile", "Reload", "Log", "Setup", "About", "Exit"}));
    m_frame->SetPassword("4711");  // a password no control uses still unlocks the menu
    EXPECT_EQ(MenuLabels(), (V{"Unlock", "Lock", "Compile", "Reload", "Log", "Setup", "About", "Exit"}));
    EXPECT_TRUE(m_frame->GetAutoLockTimer().IsRunning());
}

TEST_F(FrameLockTest, MenuClosesWithoutACommandEveryWay)
{
    ASSERT_TRUE(Load());
    CountCommands();
    // The four ways out: Escape, a click outside the menu, lost focus and deactivation.
    const std::function<void(CFrameContextMenu&)> closers[] = {
        [](CFrameContextMenu& menu) { Type(menu, WXK_ESCAPE); },
        [](CFrameContextMenu& menu) {
            wxMouseEvent click(wxEVT_LEFT_DOWN);
            click.SetPosition(wxPoint(-10, -10));
            menu.ProcessWindowEvent(click);
        },
        [](CFrameContextMenu& menu) {
            wxFocusEvent lost(wxEVT_KILL_FOCUS);
            menu.ProcessWindowEvent(lost);
        },
        [](CFrameContextMenu& menu) {
            wxActivateEvent off(wxEVT_ACTIVATE, false);
            menu.ProcessWindowEvent(off);
        },
    };
    for (const auto& close : closers)
    {
        m_frame->OpenMenu();
        // The weak reference turns null when the menu is destroyed, which Pump waits for.
        wxWeakRef<CFrameContextMenu> menu = m_frame->GetContextMenu();
        ASSERT_TRUE(menu);
        close(*menu);
        EXPECT_TRUE(menu->IsClosing());
        menu->CloseMenu();  // a second close does nothing
        EXPECT_TRUE(Pump([&] { return !menu; }));
        EXPECT_EQ(m_frame->GetContextMenu(), nullptr);
    }
    Drain();
    // No way of closing may send a command to the main window.
    EXPECT_EQ(m_commands, 0);
}

TEST_F(FrameLockTest, EntriesQueueTheirCommandAndExitEndsTheWindow)
{
    ASSERT_TRUE(Load());
    m_frame->SetPassword("1234");
    m_frame->OpenMenu();
    Click(*m_frame->GetContextMenu(), "Lock");
    EXPECT_EQ(GetCurrentPassword(), "1234") << "queued, not handled at once";
    EXPECT_TRUE(Pump([] { return GetCurrentPassword().empty(); }));
    EXPECT_TRUE(Controls()[0]->IsLocked());

    // Exit destroys the window itself; the weak reference shows that, and m_frame is nulled so the
    // fixture does not delete it again.
    wxWeakRef<CFrame> frame = m_frame;
    m_frame->OpenMenu();
    Click(*m_frame->GetContextMenu(), "Exit");
    EXPECT_TRUE(Pump([&] { return !frame; }));
    m_frame = nullptr;
}

TEST_F(FrameLockTest, KeypadUnlocksOnlyWithTheRightPassword)
{
    ASSERT_TRUE(Load());
    EXPECT_TRUE(Controls()[0]->IsLocked());
    EXPECT_FALSE(Controls()[1]->IsLocked());
    // A wrong code leaves the button locked; the right one unlocks it and starts the auto-lock
    // timer.
    Unlock("4321");
    EXPECT_TRUE(Controls()[0]->IsLocked());
    Unlock("1234");
    EXPECT_FALSE(Controls()[0]->IsLocked());
    EXPECT_TRUE(m_frame->GetAutoLockTimer().IsRunning());
    // Digit buttons and OK are clicked instead of typed; this driver answers the keypad of the
    // unlock after the lock below.
    DriveModal([](CBaseDialog& keypad) {
        Click(keypad, "1");
        Click(keypad, "2");
        Click(keypad, "3");
        Click(keypad, "4");
        ClickId(keypad, wxID_OK);
    });
    Command(ID_LOCK);
    EXPECT_TRUE(Controls()[0]->IsLocked());
    // Locking stops the auto-lock timer.
    EXPECT_FALSE(m_frame->GetAutoLockTimer().IsRunning());
    Command(ID_UNLOCK);
    EXPECT_FALSE(Controls()[0]->IsLocked());
}

TEST_F(FrameLockTest, AutoLockLocksAfterTheDelayAndActivityRestartsIt)
{
    // A 300 ms minute lets one auto-lock minute pass quickly; the interval is minutes times this
    // length, 1 × 300 = 300.
    CFrame::CAutoLockTimer::SetMinuteMs(300);
    SetSetting("autolock", 1);
    ASSERT_TRUE(Load());
    m_frame->SetPassword("1234");
    EXPECT_EQ(m_frame->GetAutoLockTimer().GetInterval(), 300);
    Command(ID_ACTIVITY);
    EXPECT_TRUE(m_frame->GetAutoLockTimer().IsRunning());
    // RunLoopUntil runs a real event loop, so the timer can fire.
    EXPECT_TRUE(RunLoopUntil([] { return GetCurrentPassword().empty(); }));
    EXPECT_TRUE(Controls()[0]->IsLocked());
    EXPECT_FALSE(m_frame->GetAutoLockTimer().IsRunning());
}

TEST_F(FrameLockTest, AutoLockNeverRunsAtZero)
{
    // Zero minutes keeps the timer stopped even with a password and activity.
    SetSetting("autolock", 0);
    ASSERT_TRUE(Load());
    m_frame->SetPassword("1234");
    Command(ID_ACTIVITY);
    EXPECT_FALSE(m_frame->GetAutoLockTimer().IsRunning());
}

TEST_F(FrameLockTest, AutoLockRunsAgainAfterAReload)
{
    SetSetting("autolock", 2);
    ASSERT_TRUE(Load());
    m_frame->SetPassword("1234");
    DeleteFrame();
    ASSERT_TRUE(Load());  // the password is process-wide: the new window starts unlocked and counting
    EXPECT_FALSE(Controls()[0]->IsLocked());
    EXPECT_TRUE(m_frame->GetAutoLockTimer().IsRunning());
    // Two minutes at the 60000 ms minute restored by the previous test's destructor: 120000.
    EXPECT_EQ(m_frame->GetAutoLockTimer().GetInterval(), 2 * 60000);
}

TEST_F(FrameLockTest, SetupThatTurnsAutoLockOnStartsTheTimer)
{
    SetSetting("autolock", 0);
    ASSERT_TRUE(Load());
    m_frame->SetPassword("1234");
    EXPECT_FALSE(m_frame->GetAutoLockTimer().IsRunning());
    DriveModal([](CBaseDialog& setup) {
        ClickId(setup, CSetupDlg::IncreaseId());  // the first "+": auto-lock 1 m
        ClickId(setup, wxID_OK);
    });
    Command(ID_SETUP);
    EXPECT_EQ(m_frame->GetAutoLockMinutes(), 1);
    EXPECT_TRUE(m_frame->GetAutoLockTimer().IsRunning());
    // The new value is written to the settings file the fixture installed.
    EXPECT_EQ(GetSetting("autolock"), 1);
}

TEST_F(FrameLockTest, LockWalkSkipsControlsDeletedForAFullRow)
{
    // col='2' row='1' leaves room for two buttons, so the third is deleted; locking and unlocking
    // must touch only the two that remain.
    ASSERT_TRUE(
        Load("<application><panel name='Main' col='2' row='1'><row>"
             "<button pwd='7'/><button pwd='7'/><button pwd='7'/></row></panel></application>"));
    ASSERT_EQ(Controls().size(), 2u);
    m_frame->SetPassword("7");
    for (CBaseCtrl* control : Controls())
        EXPECT_FALSE(control->IsLocked());
    m_frame->SetPassword(wxString());
    for (CBaseCtrl* control : Controls())
        EXPECT_TRUE(control->IsLocked());
}

TEST_F(FrameLockTest, ABouncingUnlockRequestOpensOneKeypad)
{
    ASSERT_TRUE(Load());
    // Both requests are queued before either is handled; the first opens the keypad, and pending
    // events handled inside its loop deliver the second, which must not open another.
    DriveModal([](CBaseDialog& keypad) {
        wxTheApp->ProcessPendingEvents();  // the second request, queued before the keypad opened
        Type(keypad, WXK_ESCAPE);
    });
    for (int i = 0; i < 2; ++i)
        wxQueueEvent(m_frame, new wxCommandEvent(wxEVT_COMMAND_BUTTON_CLICKED, ID_UNLOCK));
    Drain();
    // Exactly one keypad ran, and the frame is no longer busy afterwards.
    EXPECT_EQ(modalRuns, 1);
    EXPECT_FALSE(m_frame->IsBusy());
}

TEST_F(FrameLockTest, ClosingTheWindowDuringTheKeypadEndsTheKeypadFirst)
{
    ASSERT_TRUE(Load());
    wxWeakRef<CFrame> frame = m_frame;
    // Closing during the keypad must end the keypad without setting a password; the window goes
    // after that.
    DriveModal([&](CBaseDialog&) { frame->Close(); });
    Command(ID_UNLOCK);
    EXPECT_TRUE(GetCurrentPassword().empty());
    EXPECT_TRUE(Pump([&] { return !frame; }));
    m_frame = nullptr;
}

TEST_F(FrameLockTest, WrongPasswordsCostNoTime)
{
    ASSERT_TRUE(Load());
    // One wrong digit; this driver answers all 20 keypads below.
    DriveModal([](CBaseDialog& keypad) {
        Type(keypad, '9');
        Type(keypad, WXK_RETURN);
    });
    int probes = 0;
    // The queued EVT_SHOW_PANEL is a probe: it must be handled within 200 ms of each failed
    // unlock, so a wrong password holds up no queued event.
    m_frame->Bind(EVT_SHOW_PANEL, [&](wxCommandEvent&) { ++probes; });
    for (int i = 0; i < 20; ++i)
    {
        Command(ID_UNLOCK);
        wxQueueEvent(m_frame, new wxCommandEvent(EVT_SHOW_PANEL));
        const auto start = std::chrono::steady_clock::now();
        wxTheApp->ProcessPendingEvents();
        EXPECT_EQ(probes, i + 1);
        EXPECT_LT(orvtest::ElapsedMs(start), 200);
    }
    EXPECT_EQ(modalRuns, 20);
    EXPECT_TRUE(Controls()[0]->IsLocked());
}

TEST_F(FrameLockTest, CompileFromTheMenuMakesAPackageThatLoads)
{
    const std::string index = "<application title='Packed'><panel name='Main'/></application>";
    ASSERT_TRUE(Load(index.c_str()));
    wxString shown;
    DriveModal([&](CBaseDialog& box) {
        shown = static_cast<CMessageBoxDlg&>(box).GetMessage();
        Type(box, WXK_RETURN);
    });
    Command(ID_COMPILE);
    EXPECT_EQ(shown, "Project successfully compiled");
    // The package is written beside the project directory in the container.
    ASSERT_TRUE(std::filesystem::exists(InContainer("Studio.darevirudu")));
    DeleteFrame();
    // With the directory removed, the load below can only read the package.
    std::filesystem::remove_all(InContainer("Studio"));
    CFrame* frame = LoadedFrame(InContainer("Studio.darevirudu"));
    ASSERT_TRUE(frame) << m_log.Dump();
    EXPECT_EQ(frame->GetTitle(), "VARNEK Orvanta Panel - Packed");
    CFile file = frame->GetProjectDir().OpenFile("index.xml");
    wxMemoryBuffer bytes;
    ASSERT_TRUE(file.ReadAll(bytes));
    // The package's index.xml holds the source's bytes exactly.
    EXPECT_EQ(std::string(static_cast<const char*>(bytes.GetData()), bytes.GetDataLen()), index);
    using V = std::vector<wxString>;
    // A window loaded from a package offers neither Compile nor Reload.
    EXPECT_EQ(MenuLabels(), (V{"Unlock", "Log", "Setup", "About", "Exit"}));
    modalRuns = 0;
    Command(ID_COMPILE);  // not offered, and refused when asked anyway
    EXPECT_EQ(modalRuns, 0);
}

TEST_F(FrameLockTest, AFailedCompileSaysSoAndKeepsTheOldPackage)
{
    ASSERT_TRUE(Load());
    // The first compile makes a good package to compare with; its success box is dismissed with
    // Escape.
    DriveModal([](CBaseDialog& box) { Type(box, WXK_ESCAPE); });
    Command(ID_COMPILE);
    const std::string before = m_files.Read("container/Studio.darevirudu");
    ASSERT_FALSE(before.empty());
    // A dangling link inside the project makes the second compile fail.
    std::filesystem::create_symlink(InContainer("nowhere"), InContainer("Studio/z-dangling"));
    wxString shown;
    DriveModal([&](CBaseDialog& box) {
        shown = static_cast<CMessageBoxDlg&>(box).GetMessage();
        ClickId(box, wxID_OK);
    });
    Command(ID_COMPILE);
    EXPECT_EQ(shown, "Failed to compile Project");
    // A failed compile leaves the earlier package byte for byte.
    EXPECT_EQ(m_files.Read("container/Studio.darevirudu"), before);
}

TEST_F(FrameLockTest, AHandleOnTheOldPackageKeepsReadingItAfterACompile)
{
    ASSERT_TRUE(Load("<application title='First'><panel name='Main'/></application>"));
    DriveModal([](CBaseDialog& box) { Type(box, WXK_RETURN); });
    Command(ID_COMPILE);
    // The package is opened while no directory of its name hides it, and one of its files is held open.
    CFile reader;
    {
        // With the directory renamed away, GetDir resolves "Studio" to the package.
        std::filesystem::rename(InContainer("Studio"), InContainer("Source"));
        const CDir packed =
            CDir(wxString::FromUTF8(InContainer(""))).GetDir("Studio", AddContainerAlias("darevirudu"), true);
        ASSERT_TRUE(packed.IsOk());
        reader = packed.OpenFile("index.xml");
        // The directory is restored, so the next compile works on it while the reader stays open.
        std::filesystem::rename(InContainer("Source"), InContainer("Studio"));
    }
    Project("Studio", "<application title='Second'><panel name='Main'/></application>");
    Command(ID_COMPILE);
    wxMemoryBuffer bytes;
    ASSERT_TRUE(reader.ReadAll(bytes));
    // After the recompile, the held file still reads the first package's content.
    EXPECT_NE(std::string(static_cast<const char*>(bytes.GetData()), bytes.GetDataLen()).find("First"),
              std::string::npos);
}

TEST_F(FrameLockTest, CompileOutcomeFallsBackToThePlainBoxWithoutATheme)
{
    WriteStyles("<contextmenu/>");
    ASSERT_TRUE(Load());
    // Any themed dialog that runs fails the test.
    DriveModal([](CBaseDialog&) { ADD_FAILURE() << "no themed box can be built"; });
    // The plain box is the toolkit's own; the toolkit's testing hook answers it.
    wxTEST_DIALOG(Command(ID_COMPILE), wxExpectModal<wxMessageDialog>(wxID_OK));
    // The outcome also reaches the log.
    EXPECT_TRUE(m_log.Contains("Project successfully compiled")) << m_log.Dump();
}
}  // namespace
}  // namespace uitest
