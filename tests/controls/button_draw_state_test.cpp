/*
 * Checks CButtonDrawState::Compute against a table of named input combinations. Read from the
 * table: error or disabled gives INACTIVE even when hovered and pressed; a locked button shows
 * only SELECT or NORMAL, by its selection; a press that slid in from outside looks NORMAL unless
 * the button is already selected; otherwise hover gives HOVER, a press over the active area gives
 * SELECT, and a selected, hovered button shows HOVER_SELECT only when it can switch off.
 */
#include "controls/button_draw_state.h"

#include <gtest/gtest.h>

namespace
{
using S = CButtonDrawState;

struct Case
{
    const char* what;
    S::Inputs inputs;
    S::State expected;
};

// Inputs in declaration order: error, enabled, selected, enteredPressed, locked, overActiveArea, pressed,
// canSwitchOff.
const Case kCases[] = {
    {"resting", {false, true, false, false, false, false, false, false}, S::NORMAL},
    {"selected resting", {false, true, true, false, false, false, false, false}, S::SELECT},
    {"in error", {true, true, true, false, false, true, true, true}, S::INACTIVE},
    {"disabled", {false, false, true, false, false, true, false, true}, S::INACTIVE},
    {"hovered", {false, true, false, false, false, true, false, false}, S::HOVER},
    {"pressed over the button", {false, true, false, false, false, true, true, false}, S::SELECT},
    {"pressed elsewhere", {false, true, false, false, false, false, true, false}, S::NORMAL},
    {"selected, hovered, can switch off", {false, true, true, false, false, true, false, true}, S::HOVER_SELECT},
    {"selected, hovered, no off value", {false, true, true, false, false, true, false, false}, S::SELECT},
    {"selected and pressed", {false, true, true, false, false, true, true, true}, S::SELECT},
    {"slid in pressed", {false, true, false, true, false, true, true, false}, S::NORMAL},
    {"slid in pressed onto a selected one", {false, true, true, true, false, true, true, true}, S::SELECT},
    {"locked and hovered", {false, true, false, false, true, true, false, false}, S::NORMAL},
    {"locked and pressed", {false, true, false, false, true, true, true, false}, S::NORMAL},
    {"locked, selected and hovered", {false, true, true, false, true, true, false, true}, S::SELECT},
};

TEST(ButtonDrawState, FollowsTheTableOfLooks)
{
    // Every row shares one expectation, so the case's name goes into the failure message.
    for (const Case& c : kCases)
        EXPECT_EQ(S::Compute(c.inputs), c.expected) << c.what;
}
}  // namespace
