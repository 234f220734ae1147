// The push button as a window: mouse input posted as toolkit events, a device simulator behind its links.
#include <gtest/gtest.h>

#include <thread>
#include "button_window_fixture.h"

#include "controls/current_password.h"
#include "controls/panel.h"

namespace
{
using buttontest::ButtonWindowTest;
using buttontest::kFrame;
using buttontest::kMiddle;
using S = CButtonDrawState;

// Has both an on value and an off value, so a press on a selected button writes "0". It is used
// for the tests that write.
const char kToggle[] = "<button label='MUTE'><link host='A' variable='STATE' value='1' valueoff='0'/></button>";
// Has no off value: once STATE is "1" the button is selected, and a press only reports activity.
const char kPreset[] = "<button label='PRESET'><link host='A' variable='STATE' value='1'/></button>";

class ButtonWindow : public ButtonWindowTest
{
protected:
    // A button linked to the device, shown once its link delivered the device's value.
    CButton* Linked(const std::string& element, bool selected = false)
    {
        // Connects first, so the new button's link reads the device value at once. The wait covers
        // both selection and look, because the look follows on the GUI thread.
        Connect();
        CButton* button = Make(element);
        EXPECT_TRUE(PumpUntil([&] {
            return button->IsSelected() == selected && button->GetDrawState() == (selected ? S::SELECT : S::NORMAL);
        })) << m_log.Dump();
        return button;
    }
    // Presses over the middle and waits until the button acted (or the deadline passed).
    bool PressUntilActed(CButton* button)
    {
        Enter(button, kMiddle);
        Down(button, kMiddle);
        // Activity is counted by the frame as the notification arrives, so 1 means the button
        // acted exactly once.
        return PumpUntil([&] { return m_frame->activity == 1; });
    }
};

TEST_F(ButtonWindow, QuickReleaseWritesNothing)
{
    // With a 150 ms hold, the release comes long before the timer would fire. The pump of 300 ms
    // then proves that no write comes late.
    m_frame->holdTime = 150;
    CButton* button = Linked(kToggle);
    Enter(button, kMiddle);
    Down(button, kMiddle);
    EXPECT_EQ(button->GetDrawState(), S::SELECT);
    Up(button, kMiddle);
    // The pointer is still over the button after the release, so the look returns to hover rather
    // than normal.
    EXPECT_EQ(button->GetDrawState(), S::HOVER);
    EXPECT_FALSE(button->GetHoldTimer().IsRunning());
    PumpFor(300);
    EXPECT_EQ(m_frame->activity, 0);
    EXPECT_EQ(DeviceValue("STATE"), "0");
}

TEST_F(ButtonWindow, HoldWritesOnceWhileDown)
{
    CButton* button = Linked(kToggle);
    ASSERT_TRUE(PressUntilActed(button));
    EXPECT_EQ(DeviceValue("STATE"), "1");
    EXPECT_TRUE(PumpUntil([&] { return button->IsSelected(); }));
    // The default hold of 40 ms means 200 ms covers five intervals; one change proves there was no
    // repeat.
    PumpFor(200);  // several hold times: the timer is one-shot
    Up(button, kMiddle);
    PumpFor(100);
    EXPECT_EQ(m_frame->activity, 1);
    EXPECT_EQ(Changes("STATE"), 1);
    EXPECT_EQ(m_frame->unlock, 0);
    EXPECT_EQ(m_frame->other, 0);
}

TEST_F(ButtonWindow, OwnHoldTimeOfZeroActsOnThePressAndOutOfRangeUsesTheWindows)
{
    m_frame->holdTime = 60000;
    // An own hold time of 0 acts on the press itself. The one-second deadline is far below the
    // window's 60 s.
    CButton* instant = Linked("<button maintain_ms='0'><link host='A' variable='STATE' value='1'/></button>");
    Enter(instant, kMiddle);
    Down(instant, kMiddle);
    EXPECT_TRUE(PumpUntil([&] { return m_frame->activity == 1; }, 1000));
    EXPECT_EQ(DeviceValue("STATE"), "1");

    m_frame->holdTime = 30;
    // Uses Make, not Linked: STATE is already "1" after the first button's write, so Linked's wait
    // for an unselected look would fail. An own hold time of 800 is rejected (-1), so the window's
    // 30 ms is used.
    CButton* ignored = Make("<button maintain_ms='800'><link host='A' variable='STATE' value='1'/></button>");
    EXPECT_EQ(ignored->GetOwnHoldTime(), -1);
    ASSERT_TRUE(PumpUntil([&] { return !ignored->IsInError(); }));
    Enter(ignored, kMiddle);
    Down(ignored, kMiddle);
    EXPECT_EQ(ignored->GetHoldTimer().GetInterval(), 30);
    // The frame's count is shared by both buttons, hence 2.
    EXPECT_TRUE(PumpUntil([&] { return m_frame->activity == 2; }));
}

TEST_F(ButtonWindow, SlidingInPressedNeitherLooksPressedNorActs)
{
    m_frame->holdTime = 20;
    CButton* button = Linked(kToggle);
    // The left button is already down when the pointer enters, so the press began elsewhere and
    // must not arm the button.
    Enter(button, kMiddle, true);
    Move(button, kMiddle + wxPoint(5, 0), true);
    EXPECT_EQ(button->GetDrawState(), S::NORMAL);
    EXPECT_FALSE(button->GetHoldTimer().IsRunning());
    Up(button, kMiddle);
    PumpFor(100);
    EXPECT_EQ(m_frame->activity, 0);
    EXPECT_EQ(m_frame->unlock, 0);
    EXPECT_EQ(DeviceValue("STATE"), "0");
}

TEST_F(ButtonWindow, LockedButtonAsksToUnlockAndWritesNothing)
{
    m_frame->holdTime = 20;
    // With no current password, the button's pwd makes it locked.
    SetCurrentPassword("");
    CButton* button = Linked("<button pwd='1234'><link host='A' variable='STATE' value='1'/></button>");
    ASSERT_TRUE(button->IsLocked());
    Enter(button, kMiddle);
    EXPECT_EQ(button->GetDrawState(), S::NORMAL);
    Down(button, kMiddle);
    EXPECT_FALSE(button->GetHoldTimer().IsRunning());
    PumpFor(60);
    EXPECT_EQ(m_frame->unlock, 0);
    Up(button, kMiddle);
    // The unlock request comes only on release: at 60 ms after the press, none had arrived.
    EXPECT_TRUE(PumpUntil([&] { return m_frame->unlock == 1; }));
    EXPECT_EQ(m_frame->activity, 0);
    EXPECT_EQ(DeviceValue("STATE"), "0");
}

TEST_F(ButtonWindow, SelectedWithoutOffValueOnlyReportsActivity)
{
    // "on" makes the link selected (compared without regard to case); a write of the on value would show as "1".
    SetDeviceValue("STATE", "ON");
    // Waits for the selected look, since the device already holds the on value.
    CButton* button = Linked("<button><link host='A' variable='STATE' value='on'/></button>", true);
    Enter(button, kMiddle);
    EXPECT_EQ(button->GetDrawState(), S::SELECT);  // no hover-select look: a press cannot switch it off
    // The press still notifies activity even though it writes nothing.
    ASSERT_TRUE(PressUntilActed(button));
    EXPECT_EQ(DeviceValue("STATE"), "ON");
    EXPECT_EQ(Changes("STATE"), 1);  // only the test's own change
}

TEST_F(ButtonWindow, SelectedWithOffValueWritesIt)
{
    SetDeviceValue("STATE", "1");
    CButton* button = Linked(kToggle, true);
    Enter(button, kMiddle);
    // The hover-select look appears only because the off value lets a press switch the button off.
    EXPECT_EQ(button->GetDrawState(), S::HOVER_SELECT);
    ASSERT_TRUE(PressUntilActed(button));
    EXPECT_EQ(DeviceValue("STATE"), "0");
    // The write is seen by the button only after the device reports the change back through the
    // link.
    EXPECT_TRUE(PumpUntil([&] { return !button->IsSelected(); }));
}

TEST_F(ButtonWindow, FrameOfTheBackgroundIsNotTheActiveArea)
{
    m_frame->holdTime = 20;
    CButton* button = Linked(kToggle);
    // The point on the background's frame is outside the active area, so neither entering nor
    // pressing there changes the look or starts the timer.
    Enter(button, kFrame);
    EXPECT_EQ(button->GetDrawState(), S::NORMAL);
    Down(button, kFrame);
    EXPECT_EQ(button->GetDrawState(), S::NORMAL);
    EXPECT_FALSE(button->GetHoldTimer().IsRunning());
    // A press that began inside the window, on the frame, shows as pressed once it reaches the
    // middle.
    Move(button, kMiddle, true);
    EXPECT_EQ(button->GetDrawState(), S::SELECT);
    // Leaving resets the look and leaves no timer running.
    Leave(button);
    EXPECT_EQ(button->GetDrawState(), S::NORMAL);
    EXPECT_EQ(button->GetHoldTimer().IsRunning(), false);
}

TEST_F(ButtonWindow, ButtonWithoutLinksIsDisabledAndShowsNoError)
{
    // Without links the button is disabled but not in error, and its look stays inactive through
    // any input.
    CButton* button = Make("<button label='IDLE'/>");
    EXPECT_FALSE(button->IsEnabled());
    EXPECT_FALSE(button->IsInError());
    Enter(button, kMiddle);
    Down(button, kMiddle);
    Up(button, kMiddle);
    EXPECT_EQ(button->GetDrawState(), S::INACTIVE);
    EXPECT_FALSE(button->GetHoldTimer().IsRunning());
}

TEST_F(ButtonWindow, LinkErrorMakesTheButtonInactiveUntilTheDeviceIsBack)
{
    m_frame->holdTime = 20;
    CButton* button = Linked(kToggle);
    EXPECT_EQ(button->GetDrawState(), S::NORMAL);
    // Killing the device turns the link into an error; the button then shows inactive and ignores
    // presses.
    m_device.Kill();
    EXPECT_TRUE(PumpUntil([&] { return button->GetDrawState() == S::INACTIVE; })) << m_log.Dump();
    Enter(button, kMiddle);
    Down(button, kMiddle);
    Up(button, kMiddle);
    EXPECT_EQ(m_frame->activity, 0);
    ASSERT_TRUE(m_device.Restart());
    // The reconnection may take longer, hence the 10 s deadline.
    EXPECT_TRUE(PumpUntil([&] { return button->GetDrawState() != S::INACTIVE; }, 10000)) << m_log.Dump();
}

TEST_F(ButtonWindow, DeviceChangesReachTheLookThroughTheGuiThread)
{
    CButton* button = Linked(kToggle);
    Enter(button, kMiddle);
    EXPECT_EQ(button->GetDrawState(), S::HOVER);
    // The change is made on the simulator, off the GUI thread, so the look is polled while
    // pumping.
    SetDeviceValue("STATE", "1");
    EXPECT_TRUE(PumpUntil([&] { return button->GetDrawState() == S::HOVER_SELECT; }));
    Leave(button);
    // Leaving keeps the selection and drops only the hover part of the look.
    EXPECT_EQ(button->GetDrawState(), S::SELECT);
    SetDeviceValue("STATE", "0");
    EXPECT_TRUE(PumpUntil([&] { return button->GetDrawState() == S::NORMAL; }));
}

// Host threads only record the state; the GUI thread computes the look from the last of a burst of changes.
TEST_F(ButtonWindow, BurstOfDeviceChangesEndsOnTheLastValue)
{
    CButton* button = Linked(kToggle);
    std::thread device([this] {
        // The writes alternate "1" (even i) and "0" (odd i), so the loop ends on "0". The write
        // after the loop makes "1" the last value.
        for (int i = 0; i < 2000; ++i)
            SetDeviceValue("STATE", i % 2 ? "0" : "1");
        SetDeviceValue("STATE", "1");
    });
    // Pumps while the writes may still be in flight, so the GUI thread sees part of the burst.
    PumpFor(20);
    device.join();
    EXPECT_TRUE(PumpUntil([&] { return button->IsSelected() && button->GetDrawState() == S::SELECT; }));
    // A further pump checks that no older change arrives late and moves the look back.
    PumpFor(50);
    EXPECT_EQ(button->GetDrawState(), S::SELECT);
}

TEST_F(ButtonWindow, PanelDocumentBuildsButtons)
{
    const auto document = linktest::ParseXml(
        "<panel name='main' row='1' col='3'><row>"
        "<button label='A'/><button colspan='2' maintain_ms='100'/>"
        "</row></panel>");
    CPanel panel(m_frame);
    panel.Load(document.get());
    ASSERT_EQ(panel.GetControls().size(), 2u) << m_log.Dump();
    auto* first = dynamic_cast<CButton*>(panel.GetControls()[0]);
    auto* second = dynamic_cast<CButton*>(panel.GetControls()[1]);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->GetLabelLines(), wxArrayString(1, wxString("A")));
    EXPECT_EQ(second->GetOwnHoldTime(), 100);
    // The two-column span makes the button twice the 100-pixel width at the 80-pixel height. The
    // own hold time of 100 is accepted, unlike 800.
    EXPECT_EQ(second->GetSize(), wxSize(200, 80));
    EXPECT_FALSE(m_log.Contains("not available")) << m_log.Dump();
}

TEST_F(ButtonWindow, LabelAndTitleGiveTheLinesAndTheLaterOneWins)
{
    const struct
    {
        const char* element;
        std::vector<std::string> lines;
    } cases[] = {
        {"<button label='ON\\nAIR'/>", {"ON", "AIR"}},
        {"<button TITLE='A' Label='B'/>", {"B"}},
        {"<button label='A' title='C\\n\\nD'/>", {"C", "", "D"}},
        {"<button/>", {}},
    };
    for (const auto& c : cases)
    {
        std::vector<std::string> lines;
        for (const wxString& line : Make(c.element)->GetLabelLines())
            lines.push_back(std::string(line.utf8_str()));
        EXPECT_EQ(lines, c.lines) << c.element;
    }
}

// A button whose theme entry has no background never reacts to the pointer.
class ButtonWithoutBackground : public ButtonWindowTest
{
protected:
    // The entry names a select background but no normal one.
    ButtonWithoutBackground() : ButtonWindowTest("<button background-select='lit'/>") {}
};

TEST_F(ButtonWithoutBackground, NeverReacts)
{
    m_frame->holdTime = 20;
    Connect();
    CButton* button = Make(kPreset);
    // Waits for the link to be out of error rather than for a look, since the look never changes
    // here.
    ASSERT_TRUE(PumpUntil([&] { return !button->IsInError(); }));
    Enter(button, kMiddle);
    EXPECT_EQ(button->GetDrawState(), S::NORMAL);
    Down(button, kMiddle);
    EXPECT_EQ(button->GetDrawState(), S::NORMAL);
    EXPECT_FALSE(button->GetHoldTimer().IsRunning());
    PumpFor(60);
    Up(button, kMiddle);
    PumpFor(20);
    EXPECT_EQ(m_frame->activity, 0);
    EXPECT_EQ(DeviceValue("STATE"), "0");
}
// A kind built on the button, as the navigation button is: it acts on release and is styled a second time by its
// own entry, which here names only a hover background.
class ReleaseButton : public CButton
{
public:
    explicit ReleaseButton(wxWindow* parent) : CButton(parent, nullptr, nullptr)
    {
        // Hold mode off makes the button act on release instead of after the hold time.
        SetHoldMode(false);
        ApplyStyleOf("navigation");
    }
};

class ButtonKindOnRelease : public ButtonWindowTest
{
protected:
    // The second entry adds a hover background ("hatch"), while the button entry supplies the
    // normal and select ones.
    ButtonKindOnRelease() : ButtonWindowTest(kButtonEntry, "<navigation background-hover='hatch'/>") {}
    static constexpr const char* kButtonEntry = "<button background='key' background-select='lit'/>";
};

TEST_F(ButtonKindOnRelease, ActsOnReleaseWithTheLooksOfBothEntries)
{
    Connect();
    CButton* button = Read(new ReleaseButton(m_frame), kPreset);
    ASSERT_TRUE(PumpUntil([&] { return button->GetDrawState() == S::NORMAL; })) << m_log.Dump();
    EXPECT_FALSE(button->IsHoldMode());
    EXPECT_FALSE(button->GetStyle().GetBackground(CButtonStyle::SELECT).IsEmpty());
    const CImage& hover = button->GetStyle().GetBackground(CButtonStyle::HOVER).GetSlotImage(CBackground::M);
    // The hover picture's first pixel of its middle slot is expected to be red, which shows it
    // came from the navigation entry.
    EXPECT_EQ(wxColour(hover.GetRed(0, 0), hover.GetGreen(0, 0), hover.GetBlue(0, 0)), *wxRED);
    Enter(button, kMiddle);
    Down(button, kMiddle);
    EXPECT_FALSE(button->GetHoldTimer().IsRunning());
    // Holding for 60 ms produces nothing, since no hold timer was started.
    PumpFor(60);
    EXPECT_EQ(m_frame->activity, 0);
    Up(button, kMiddle);
    EXPECT_TRUE(PumpUntil([&] { return m_frame->activity == 1; }));
    EXPECT_EQ(DeviceValue("STATE"), "1");
}
}  // namespace
