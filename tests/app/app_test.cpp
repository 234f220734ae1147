/*
 * Tests CApp's handling of queued console and reload requests by pumping the test program's own
 * event loop. The fixture makes a CApp but keeps the running application as the toolkit's
 * instance. PumpUntil processes pending events and idle time until a condition holds. The Find
 * helpers look up top-level windows that are not already being deleted.
 */
#include "app/app.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <wx/frame.h>
#include <wx/toplevel.h>

#include "ui/app_events.h"
#include "platform/debug_console.h"
#include "storage/user_report.h"
#include "support/log_capture.h"
#include "support/wait_until.h"
#include "ui/frame.h"

namespace
{
// A CApp that receives the requests, beside the test program's own application object, which stays the
// toolkit's (it is the one that dispatches queued events).
class AppTest : public testing::Test
{
protected:
    AppTest() : m_running(wxApp::GetInstance())
    {
        m_app = std::make_unique<CApp>(CCommandLine());
        // Put back right after construction, so that wxTheApp inside PumpUntil is still the
        // running application.
        wxApp::SetInstance(m_running);
    }
    ~AppTest() override
    {
        // The console is closed first, then the CApp is destroyed, and the saved instance is
        // restored last.
        CloseDebugConsole();
        m_app.reset();
        wxApp::SetInstance(m_running);
    }

    template <typename Condition>
    static bool PumpUntil(Condition condition)
    {
        return orvtest::WaitUntil([&] {
            wxTheApp->ProcessPendingEvents();
            // Idle processing is where the toolkit deletes windows whose destruction is pending,
            // so waiting for a window to disappear needs it.
            wxTheApp->ProcessIdle();
            return condition();
        });
    }

    static wxTopLevelWindow* FindConsole()
    {
        for (wxWindow* window : wxTopLevelWindows)
        {
            auto* top = dynamic_cast<wxTopLevelWindow*>(window);
            // Closed windows stay in wxTopLevelWindows until that idle deletion, which is why they
            // are skipped here.
            if (top && !top->IsBeingDeleted() && top->GetTitle() == "VARNEK Orvanta Panel - Debugging Window")
                return top;
        }
        return nullptr;
    }

    static CFrame* FindFrame()
    {
        for (wxWindow* window : wxTopLevelWindows)
        {
            auto* frame = dynamic_cast<CFrame*>(window);
            if (frame && !frame->IsBeingDeleted())
                return frame;
        }
        return nullptr;
    }

    wxAppConsole* m_running;
    std::unique_ptr<CApp> m_app;
};
}  // namespace

TEST_F(AppTest, LogTwiceOpensThenClosesTheConsole)
{
    QueueConsoleRequest(true, m_app.get());
    EXPECT_FALSE(m_app->IsConsoleOpen());  // queued, not handled on the spot
    ASSERT_TRUE(PumpUntil([&] { return m_app->IsConsoleOpen(); }));
    EXPECT_NE(FindConsole(), nullptr);
    QueueConsoleRequest(true, m_app.get());
    ASSERT_TRUE(PumpUntil([&] { return !m_app->IsConsoleOpen(); }));
    EXPECT_FALSE(IsDebugConsoleOpen());
    // IsConsoleOpen turns false before the window itself is gone, so this last wait covers its
    // deletion in idle time.
    EXPECT_TRUE(PumpUntil([] { return FindConsole() == nullptr; }));
}

TEST_F(AppTest, ClosingTheConsoleWindowClosesOnlyTheConsole)
{
    wxFrame* mainWindow = new wxFrame(nullptr, wxID_ANY, "main window");
    m_app->SetTopWindow(mainWindow);
    QueueConsoleRequest(true, m_app.get());
    ASSERT_TRUE(PumpUntil([] { return FindConsole() != nullptr; }));
    FindConsole()->Close();
    EXPECT_TRUE(PumpUntil([&] { return !m_app->IsConsoleOpen() && FindConsole() == nullptr; }));
    // Closing the console must leave the application's top window in place.
    EXPECT_FALSE(mainWindow->IsBeingDeleted());
    // The next "Log" opens it again.
    QueueConsoleRequest(true, m_app.get());
    EXPECT_TRUE(PumpUntil([&] { return m_app->IsConsoleOpen(); }));
    mainWindow->Destroy();
}

TEST_F(AppTest, ReloadIsQueuedAndDeletesTheMainWindowBeforeBuildingANewOne)
{
    orvtest::LogCapture log;
    wxFrame* mainWindow = new wxFrame(nullptr, wxID_ANY, "main window");
    bool deleted = false;
    // Skip lets the toolkit's own handling of the destroy event continue. The flag records only
    // the main window's destruction.
    mainWindow->Bind(wxEVT_DESTROY, [&](wxWindowDestroyEvent& event) {
        deleted = deleted || event.GetEventObject() == mainWindow;
        event.Skip();
    });
    m_app->SetTopWindow(mainWindow);
    std::vector<wxString> reports;
    const UserReportFunction previous =
        SetUserReport([&](ReportKind, const wxString& text) { reports.push_back(text); });
    QueueReloadRequest(m_app.get());
    // Nothing is deleted until the queued request is processed.
    EXPECT_FALSE(deleted);
    ASSERT_TRUE(PumpUntil([&] { return deleted; }));
    SetUserReport(previous);
    // The application has no source here: the new window can not load it, says so and is closed.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], "Invalid File/Directory\nFile index.xml not found.");
    // The frame built by the reload closes itself after its failed load, so the test waits until
    // no CFrame is left.
    EXPECT_TRUE(PumpUntil([] { return FindFrame() == nullptr; }));
}
