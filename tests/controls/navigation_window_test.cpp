// Navigation buttons in a main window: switching panels by press and release, the target's name as label, and the
// presses that must not switch.
#include <gtest/gtest.h>

#include <wx/app.h>

#include "controls/base_ctrl.h"
#include "controls/command_ids.h"
#include "controls/navigation.h"
#include "controls/panel.h"
#include "ui/frame.h"
#include "ui/frame_fixture.h"

namespace
{
// Three panels of different sizes; the middle one leads up and down, and once to a panel that does not exist.
const char kProject[] =
    "<application>"
    "<panel name='One' row='1' col='2' colwidth='100' rowheight='80'><row>"
    "  <status/><navigation panel='Two'/></row></panel>"
    "<panel name='Two' row='1' col='3' colwidth='100' rowheight='80'><row>"
    "  <navigation panel='One' dir='up' pwd='1234'/><navigation panel='Three' label='ON\\nWARD'/>"
    "  <navigation panel='Nope'/></row></panel>"
    "<panel name='Three' row='2' col='1' colwidth='120' rowheight='90'><row>"
    "  <navigation panel='Two' dir='Up'/></row><row><status/></row></panel>"
    "</application>";

// Half of the 100 by 80 cells that panels One and Two declare, so every simulated press lands
// inside a navigation button; the sliding case moves to x 150, beyond that width.
const wxPoint kMiddle(50, 40);

// Each test loads the same three-panel project into a frame. The helpers find navigation buttons
// by panel and position, and feed them synthetic mouse events.
class NavigationWindow : public uitest::FrameFixture
{
protected:
    NavigationWindow()
    {
        // Runs in the constructor, before any call to Loaded, so every frame the tests build comes
        // after it.
        AllocateCommandIds();
        // The window skin of the fixture, plus a key with a middle to press on and the arrows.
        m_files.Xml("themes/varnek/key/index.xml", "<background><m color=\"#808080\"/></background>");
        // The arrow slot is pure green, so the last test can recognise it by a green channel of
        // 255.
        m_files.Xml("themes/varnek/up/index.xml", "<background><m color=\"#00ff00\"/></background>");
        // The navigation entry names only the up background; no down arrow is configured.
        m_files.Xml("themes/varnek/index.xml",
                    "<style><background name=\"frame\"/><background name=\"key\"/><background name=\"up\"/>"
                    "<panel background=\"frame\"/><group height=\"0\"/><lock background=\"key\"/>"
                    "<error background=\"key\"/><status/><button background=\"key\"/>"
                    "<navigation up=\"up\"/></style>");
    }

    // Uses EXPECT rather than ASSERT because gtest's ASSERT macros need a void function. Callers
    // follow with their own ASSERT_NE on the result, and the log is dumped when loading fails.
    CFrame* Loaded()
    {
        CFrame* frame = LoadedFrame(Project("Nav", kProject));
        EXPECT_NE(frame, nullptr) << m_log.Dump();
        return frame;
    }
    // Counts only navigation buttons, in the panel's control order: index 0 in One skips its
    // status control, and index 2 in Two is the button leading to Nope. An index past the end
    // gives nullptr. The panel name must exist, since FindPanel's result is used directly.
    static CNavigation* Navigation(CFrame* frame, const char* panel, size_t index)
    {
        std::vector<CNavigation*> found;
        for (CBaseCtrl* control : frame->FindPanel(panel)->GetControls())
        {
            if (auto* navigation = dynamic_cast<CNavigation*>(control))
                found.push_back(navigation);
        }
        return index < found.size() ? found[index] : nullptr;
    }
    // Builds one mouse event with the given position and left-button state, and hands it
    // synchronously to the button's own handler, so the button has reacted by the time Mouse
    // returns.
    static void Mouse(CNavigation* target, wxEventType type, const wxPoint& at, bool leftDown)
    {
        wxMouseEvent event(type);
        event.SetPosition(at);
        event.m_leftDown = leftDown;
        event.SetEventObject(target);
        target->GetEventHandler()->ProcessEvent(event);
    }
    // Enter, press and release all at kMiddle: the sequence a real click inside the button
    // produces.
    static void Click(CNavigation* target)
    {
        Mouse(target, wxEVT_ENTER_WINDOW, kMiddle, false);
        Mouse(target, wxEVT_LEFT_DOWN, kMiddle, true);
        Mouse(target, wxEVT_LEFT_UP, kMiddle, false);
    }
    // The switch arrives through the event queue, so this keeps pumping until the frame's visible
    // panel is the named one or Pump gives up.
    bool Shows(CFrame* frame, const char* panel)
    {
        return Pump([&] { return frame->GetVisiblePanel() == frame->FindPanel(panel); });
    }
};

TEST_F(NavigationWindow, ReleaseSwitchesToTheTargetAndBack)
{
    CFrame* frame = Loaded();
    ASSERT_NE(frame, nullptr);
    // Kept to check that Two (three columns of 100 instead of two) is 100 wider, and that going
    // back restores this size exactly.
    const wxSize oneSize = frame->GetSize();
    CNavigation* down = Navigation(frame, "One", 0);
    ASSERT_NE(down, nullptr);
    EXPECT_TRUE(down->IsEnabled());  // no links, still usable
    EXPECT_EQ(down->GetDrawState(), CButtonDrawState::NORMAL);
    const wxString name("Two");
    // Without a label attribute, the button shows its target's name as its only line.
    EXPECT_EQ(down->GetLabelLines(), wxArrayString(1, &name));

    Click(down);
    EXPECT_EQ(frame->GetVisiblePanel(), frame->FindPanel("One")) << "the request is queued, not handled at once";
    ASSERT_TRUE(Shows(frame, "Two"));
    for (CBaseCtrl* control : frame->FindPanel("Two")->GetControls())
        EXPECT_TRUE(control->IsShown());
    for (CBaseCtrl* control : frame->FindPanel("One")->GetControls())
        EXPECT_FALSE(control->IsShown());
    EXPECT_EQ(frame->GetSize().x - oneSize.x, 100);  // one column more

    CNavigation* up = Navigation(frame, "Two", 0);
    // dir='up' makes this an up button, unlike the button in panel One, which has no dir.
    EXPECT_FALSE(up->IsDown());
    EXPECT_FALSE(up->IsLocked()) << "a password never locks a navigation button";
    Click(up);
    ASSERT_TRUE(Shows(frame, "One"));
    EXPECT_EQ(frame->GetSize(), oneSize);
}

TEST_F(NavigationWindow, SlidingOffBeforeTheReleaseDoesNotSwitch)
{
    CFrame* frame = Loaded();
    ASSERT_NE(frame, nullptr);
    CNavigation* down = Navigation(frame, "One", 0);
    Mouse(down, wxEVT_ENTER_WINDOW, kMiddle, false);
    Mouse(down, wxEVT_LEFT_DOWN, kMiddle, true);
    // The pointer moves to x 150 and leaves while the button is still held, so the release happens
    // outside the button and must not switch.
    Mouse(down, wxEVT_MOTION, wxPoint(150, 40), true);
    Mouse(down, wxEVT_LEAVE_WINDOW, wxPoint(150, 40), true);
    Mouse(down, wxEVT_LEFT_UP, wxPoint(150, 40), false);
    // When nothing should happen there is no state to wait for. A fixed twenty rounds of pending
    // events give a wrongly queued switch the chance to show before the check.
    for (int i = 0; i < 20; ++i)
        wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(frame->GetVisiblePanel(), frame->FindPanel("One"));
}

TEST_F(NavigationWindow, AnUnknownTargetIsReportedAndTheVisiblePanelStays)
{
    CFrame* frame = Loaded();
    ASSERT_NE(frame, nullptr);
    // Switches directly, so the click targets a button on the visible panel.
    frame->ShowPanel("Two");
    // Index 2 of panel Two is the button whose target, Nope, is not in the project.
    Click(Navigation(frame, "Two", 2));
    EXPECT_TRUE(Pump([&] { return m_log.Count("Panel Nope not found", wxLOG_Error) == 1; })) << m_log.Dump();
    EXPECT_EQ(frame->GetVisiblePanel(), frame->FindPanel("Two"));
}

TEST_F(NavigationWindow, DirectionLabelAndArrowsFollowTheElementAndTheStyle)
{
    CFrame* frame = Loaded();
    ASSERT_NE(frame, nullptr);
    // Index 1 of panel Two carries label 'ON\nWARD': the backslash and n reach the XML as two
    // characters and split the label into two lines.
    CNavigation* onward = Navigation(frame, "Two", 1);
    const wxString lines[] = {"ON", "WARD"};
    EXPECT_EQ(onward->GetLabelLines(), wxArrayString(2, lines)) << "an own label wins over the panel name";
    // No dir attribute, so the button points down.
    EXPECT_TRUE(onward->IsDown());
    CNavigation* capitalUp = Navigation(frame, "Three", 0);
    EXPECT_TRUE(capitalUp->IsDown()) << "dir values are compared exactly";
    // The style names only `up`: it serves both directions and both looks.
    EXPECT_FALSE(capitalUp->GetArrow().IsEmpty());
    // The arrow's M slot holds the green background from the fixture's up entry, so its green
    // channel is 255.
    EXPECT_EQ(capitalUp->GetArrow().GetSlotImage(CBackground::M).GetGreen(0, 0), 255);
}
}  // namespace
