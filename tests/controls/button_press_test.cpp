/*
 * Drives CButtonPress through a fake view and checks the hold timer, the action requests and the
 * look it leaves. The fake answers area and lock queries from plain fields, records each timer and
 * action call as a string, and recomputes its look with the real CButtonDrawState::Compute, so
 * look checks go through the same table as the real button. Each test sends enter, motion, down
 * and up in the order a mouse would. Hold-time resolution and parsing are checked as static
 * functions.
 */
#include "controls/button_press.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controls/button_draw_state.h"
#include "support/log_capture.h"

namespace
{
// A button whose active area is x < 50; it records what the press logic asks of it, and keeps its look as the
// real button does.
class FakeButton : public CButtonPress::CView
{
public:
    bool IsOverActiveArea(const wxPoint& position) const override
    {
        return position.x >= 0 && position.x < 50 && position.y >= 0;
    }
    bool IsLocked() const override { return locked; }
    int GetDrawState() const override { return state; }
    // Only the inputs the press logic decides are filled; the rest keep their defaults, which
    // these tests expect to read as an enabled, unselected button that cannot switch off.
    void UpdateDrawState(const wxPoint& position, bool pressed) override
    {
        CButtonDrawState::Inputs inputs;
        inputs.error = error;
        inputs.locked = locked;
        inputs.enteredPressed = press.IsEnteredPressed();
        inputs.overActiveArea = IsOverActiveArea(position);
        inputs.pressed = pressed;
        state = CButtonDrawState::Compute(inputs);
    }
    void StartHoldTimer() override { calls.push_back("start"); }
    void StopHoldTimer() override { calls.push_back("stop"); }
    void PostAction() override { calls.push_back("action"); }

    // The press holds the fake itself as its view, so every request it makes lands in the
    // overrides above.
    CButtonPress press{*this};
    bool locked = false;
    bool error = false;
    int state = CButtonDrawState::INACTIVE;
    std::vector<std::string> calls;
};

// kOver lies in the fake's active area, x below 50; kBeside at x 70 lies outside it.
const wxPoint kOver(10, 10);
const wxPoint kBeside(70, 10);

using Calls = std::vector<std::string>;

// Hold mode is on by default: the press starts the timer, the release stops it, and the release
// itself posts no action.
TEST(ButtonPress, HoldModeStartsTheTimerOnPressAndStopsItOnRelease)
{
    FakeButton button;
    button.press.OnEnter(kOver, false, true);
    EXPECT_EQ(button.state, CButtonDrawState::HOVER);
    button.press.OnLeftDown(kOver, true);
    EXPECT_EQ(button.state, CButtonDrawState::SELECT);
    button.press.OnLeftUp(kOver);
    EXPECT_EQ(button.state, CButtonDrawState::HOVER);
    EXPECT_EQ(button.calls, (Calls{"start", "stop"}));
}

TEST(ButtonPress, PressOutsideTheActiveAreaStartsNothing)
{
    FakeButton button;
    button.press.OnEnter(kBeside, false, true);
    button.press.OnLeftDown(kBeside, true);
    EXPECT_EQ(button.calls, Calls{});
}

// The timer must not outlive the press: released on the frame of the background, or after the panel locked
// itself during the hold, or while the button is inactive, it would otherwise act with no finger down.
TEST(ButtonPress, AnyReleaseEndsTheHold)
{
    // Each case must stop the timer on release; only the locked case also posts an action, the
    // request to unlock.
    for (const char* what : {"beside", "locked meanwhile", "inactive meanwhile"})
    {
        FakeButton button;
        button.press.OnEnter(kOver, false, true);
        button.press.OnLeftDown(kOver, true);
        const std::string how = what;
        button.locked = how == "locked meanwhile";
        button.error = how == "inactive meanwhile";
        button.press.OnMotion(how == "beside" ? kBeside : kOver, true);
        button.press.OnLeftUp(how == "beside" ? kBeside : kOver);
        const Calls expected = how == "locked meanwhile" ? Calls{"start", "stop", "action"} : Calls{"start", "stop"};
        EXPECT_EQ(button.calls, expected) << what;
    }
}

TEST(ButtonPress, LeavingStopsTheHoldAndForgetsThePointer)
{
    FakeButton button;
    button.press.OnEnter(kOver, false, true);
    button.press.OnLeftDown(kOver, true);
    button.press.OnLeave();
    EXPECT_EQ(button.calls, (Calls{"start", "stop"}));
    EXPECT_EQ(button.press.GetLastPosition(), CButtonPress::kNowhere);
    EXPECT_EQ(button.state, CButtonDrawState::NORMAL);
}

// Entering with the left button already down marks a slid-in press: it looks NORMAL over the
// active area, and its release posts no action even when locked, though in hold mode it still
// calls StopHoldTimer.
TEST(ButtonPress, SlidingInPressedNeitherLooksPressedNorActs)
{
    for (bool holdMode : {true, false})
    {
        for (bool locked : {false, true})
        {
            FakeButton button;
            button.locked = locked;
            button.press.SetHoldMode(holdMode);
            button.press.OnEnter(kOver, true, true);
            button.press.OnMotion(kOver, true);
            EXPECT_EQ(button.state, CButtonDrawState::NORMAL);
            button.press.OnLeftUp(kOver);
            EXPECT_EQ(button.calls, holdMode ? Calls{"stop"} : Calls{})
                << "hold mode " << holdMode << ", locked " << locked;
            EXPECT_FALSE(button.press.IsEnteredPressed());
        }
    }
}

TEST(ButtonPress, ButtonUpWhileInsideEndsTheSlidInPress)
{
    FakeButton button;
    button.press.OnEnter(kOver, true, true);
    // Motion with the left button up clears the slid-in mark, so the next down is an ordinary
    // press.
    button.press.OnMotion(kOver, false);
    EXPECT_EQ(button.state, CButtonDrawState::HOVER);
    button.press.OnLeftDown(kOver, true);
    EXPECT_EQ(button.calls, Calls{"start"});
}

// With the application inactive the button held at entry counts as an ordinary press over the
// active area, hence SELECT.
TEST(ButtonPress, AnInactiveApplicationDoesNotMakeASlidInPress)
{
    FakeButton button;
    button.press.OnEnter(kOver, true, false);
    EXPECT_FALSE(button.press.IsEnteredPressed());
    EXPECT_EQ(button.state, CButtonDrawState::SELECT);
}

// A locked button starts no timer on press; its release still calls StopHoldTimer, then
// PostAction.
TEST(ButtonPress, LockedButtonAsksToUnlockOnReleaseOnly)
{
    FakeButton button;
    button.locked = true;
    button.press.OnEnter(kOver, false, true);
    button.press.OnLeftDown(kOver, true);
    EXPECT_EQ(button.calls, Calls{});
    button.press.OnLeftUp(kOver);
    EXPECT_EQ(button.calls, (Calls{"stop", "action"}));
}

TEST(ButtonPress, WithoutHoldModeTheReleaseActs)
{
    FakeButton button;
    button.press.SetHoldMode(false);
    button.press.OnEnter(kOver, false, true);
    button.press.OnLeftDown(kOver, true);
    EXPECT_EQ(button.calls, Calls{});
    button.press.OnLeftUp(kOver);
    EXPECT_EQ(button.calls, Calls{"action"});
}

TEST(ButtonPress, InactiveButtonIgnoresTheRelease)
{
    FakeButton button;
    button.error = true;
    button.press.SetHoldMode(false);
    button.press.OnEnter(kOver, false, true);
    button.press.OnLeftDown(kOver, true);
    button.press.OnLeftUp(kOver);
    EXPECT_EQ(button.state, CButtonDrawState::INACTIVE);
    EXPECT_EQ(button.calls, Calls{});
}

// An own time of 0 or more wins; -1 defers to the window's time when that is 0 or more; anything
// else gives 500, e.g. (-1, -5) and (-1, none) both give 500, while (-1, 0) gives 0.
TEST(ButtonPress, HoldTimeComesFromTheButtonThenTheWindow)
{
    struct Case
    {
        int own;
        std::optional<int> window;
        int expected;
    };
    const Case cases[] = {
        {300, 800, 300},          {0, 800, 0}, {-1, 800, 800}, {-1, 0, 0}, {-1, -5, 500}, {-1, std::nullopt, 500},
        {500, std::nullopt, 500},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CButtonPress::ResolveHoldTime(c.own, c.window), c.expected) << c.own;
}

// Only text that is not a number is logged; empty text or a number outside 0..500 gives -1
// silently.
TEST(ButtonPress, OwnHoldTimeOutsideZeroToFiveHundredIsIgnored)
{
    orvtest::LogCapture log;
    const std::pair<const char*, int> cases[] = {{"", -1},    {"0", 0},    {"250", 250}, {"500", 500},
                                                 {"501", -1}, {"800", -1}, {"-3", -1},   {"fast", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(CButtonPress::ParseHoldTime(c.first), c.second) << c.first;
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"value fast can not be computed"});
}
}  // namespace
