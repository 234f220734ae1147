// A locked control in a loaded panel, against the device simulator: pressing, holding, dragging, the mouse wheel
// and keys write nothing and only ask for the keypad; once unlocked the same press writes, and a lock that comes
// in the middle of a hold stops the write.
#include <atomic>

#include <gtest/gtest.h>

#include "controls/base_ctrl.h"
#include "controls/command_ids.h"
#include "controls/current_password.h"
#include "controls/panel.h"
#include "links_fixture.h"
#include "ui/dialog_fixture.h"
#include "ui/frame.h"

namespace uitest
{
namespace
{
class FrameSecurityTest : public DialogFixture
{
protected:
    // Each test gets a simulator that holds STATE and HELD at 0 and a listener that counts every
    // write the model receives. The counter is atomic because the listener may be called from
    // outside the test's thread.
    FrameSecurityTest() : m_device("STATE 0\nHELD 0\n")
    {
        AllocateCommandIds();
        // The button entry is appended after the default style entries, so loaded buttons take it
        // on top of them.
        WriteStyles(std::string(kDefaultEntries) + "<button background=\"key\"/>");
        m_listener = m_device.Model().AddListener([this](const std::string&, const std::string&) { ++m_writes; });
    }
    ~FrameSecurityTest() override
    {
        DeleteFrame();  // the controls and hosts before the device
        // This unregisters the counter, so the model no longer calls into this fixture after its
        // members are destroyed.
        m_device.Model().RemoveListener(m_listener);
        // The current password is cleared so that a test which unlocked does not leave the next
        // test unlocked.
        SetCurrentPassword(wxString());
    }

    // Loads two buttons on host A, both with password 1234. The first writes STATE=1 with
    // maintain_ms 0; the second writes HELD=1 with maintain_ms 300. It waits until every control
    // has left its error state, then zeroes the write count so only writes the test causes are
    // counted. It returns the first button, or nullptr if loading failed.
    CBaseCtrl* Load()
    {
        const std::string port = std::to_string(m_device.Port());
        CFrame* frame = LoadedFrame(Project(
            "Studio", "<application><hosts><host alias='A' host='127.0.0.1' port='" + port +
                          "'/></hosts><panel name='Main'><row>"
                          "<button pwd='1234' maintain_ms='0'><link host='A' variable='STATE' value='1'/></button>"
                          "<button pwd='1234' maintain_ms='300'><link host='A' variable='HELD' value='1'/></button>"
                          "</row></panel></application>"));
        EXPECT_TRUE(frame) << m_log.Dump();
        if (!frame)
            return nullptr;
        for (CBaseCtrl* control : Controls())
            EXPECT_TRUE(RunLoopUntil([control] { return !control->IsInError(); })) << m_log.Dump();
        m_writes = 0;
        return Controls()[0];
    }
    // Controls of the visible panel in document order: [0] is the STATE button and [1] is the HELD
    // button.
    std::vector<CBaseCtrl*> Controls() const { return m_frame->GetVisiblePanel()->GetControls(); }

    // Delivers a mouse event synchronously at the control's centre. m_leftDown carries the button
    // state, so handlers that check for a held button see it.
    static void Post(CBaseCtrl* control, wxEventType type, bool leftDown)
    {
        wxMouseEvent event(type);
        const wxSize size = control->GetClientSize();
        event.SetPosition(wxPoint(size.x / 2, size.y / 2));
        event.m_leftDown = leftDown;
        event.SetEventObject(control);
        control->ProcessWindowEvent(event);
    }
    static void Press(CBaseCtrl* control)
    {
        // The enter comes first so the control sees the pointer over it before the press.
        Post(control, wxEVT_ENTER_WINDOW, false);
        Post(control, wxEVT_LEFT_DOWN, true);
    }
    static void Release(CBaseCtrl* control) { Post(control, wxEVT_LEFT_UP, false); }

    linktest::Simulator m_device;
    std::atomic<int> m_writes{0};
    int m_listener = 0;
};

TEST_F(FrameSecurityTest, LockedButtonWritesNothingAndOnlyAsksForTheKeypad)
{
    CBaseCtrl* button = Load();
    ASSERT_TRUE(button);
    ASSERT_TRUE(button->IsLocked());
    // The keypad that the press opens is answered with Escape, so no password is entered and the
    // button stays locked.
    DriveModal([](CBaseDialog& keypad) { Type(keypad, WXK_ESCAPE); });
    Press(button);
    Post(button, wxEVT_MOTION, true);  // a drag across it
    Release(button);
    wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
    // One notch: the rotation equals the delta, 120.
    wheel.m_wheelRotation = 120;
    wheel.m_wheelDelta = 120;
    button->ProcessWindowEvent(wheel);
    for (int key : {int(' '), int(WXK_RETURN), int('1')})
    {
        wxKeyEvent typed(wxEVT_CHAR);
        typed.m_keyCode = key;
        button->ProcessWindowEvent(typed);
    }
    // Gives any queued write 200 ms to reach the simulator before the counts are checked.
    RunLoopFor(200);
    EXPECT_EQ(m_writes, 0);
    EXPECT_EQ(m_device.Value("STATE"), "0");
    EXPECT_EQ(modalRuns, 1) << "the press asks for the keypad once";
}

TEST_F(FrameSecurityTest, UnlockedButtonWritesAndALockMidHoldStopsTheHold)
{
    CBaseCtrl* button = Load();
    ASSERT_TRUE(button);
    // 1234 is the pwd of both buttons, so this unlocks them.
    m_frame->SetPassword("1234");
    ASSERT_FALSE(button->IsLocked());
    Press(button);
    Release(button);
    EXPECT_TRUE(RunLoopUntil([this] { return m_device.Value("STATE") == "1"; })) << m_log.Dump();

    CBaseCtrl* held = Controls()[1];
    DriveModal([](CBaseDialog& keypad) { Type(keypad, WXK_ESCAPE); });  // the release over a locked button asks
    Press(held);
    m_frame->SetPassword(wxString());  // the auto-lock strikes while the button is held
    // 500 ms is longer than the held button's maintain_ms of 300.
    RunLoopFor(500);
    Release(held);
    RunLoopFor(100);
    // HELD stays 0: the lock during the hold kept the write from happening.
    EXPECT_EQ(m_device.Value("HELD"), "0");
    EXPECT_GE(modalRuns, 1);
}
}  // namespace
}  // namespace uitest
