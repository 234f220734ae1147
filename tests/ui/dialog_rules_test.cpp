// Plain rules of the dialogs and the lock: the auto-repeat schedule, the style's pixel sizes, the menu's entries
// and the password comparison.
#include <gtest/gtest.h>

#include "controls/command_ids.h"
#include "controls/current_password.h"
#include "support/log_capture.h"
#include "ui/dialog_size_value.h"
#include "ui/menu_entries.h"
#include "ui/repeat_schedule.h"

namespace
{
TEST(RepeatScheduleTest, FirstRepeatAfterTheDelayThenFasterEveryTenTicks)
{
    // Start puts the schedule in Waiting with a 500 ms first delay. The repeats then begin at 250
    // ms.
    CRepeatSchedule schedule;
    schedule.Start();
    EXPECT_EQ(schedule.GetPhase(), CRepeatSchedule::Waiting);
    EXPECT_EQ(schedule.GetInterval(), 500);
    const CRepeatSchedule::Step first = schedule.Tick();
    EXPECT_FALSE(first.act) << "the tick that ends the first delay does not act";
    EXPECT_TRUE(first.restart);
    EXPECT_EQ(first.interval, 250);
    // Intervals after each block of ten acting ticks: 125, 62, 31, 15, then 10 for good.
    const int expected[] = {125, 62, 31, 15, 10, 10};
    // Every tenth acting tick restarts the timer at half the interval, truncated (125 / 2 = 62).
    // At the end, 15 / 2 = 7 is raised to the floor of 10.
    for (int block : expected)
    {
        for (int tick = 1; tick <= 10; ++tick)
        {
            const CRepeatSchedule::Step step = schedule.Tick();
            EXPECT_TRUE(step.act);
            EXPECT_EQ(step.restart, tick == 10);
        }
        EXPECT_EQ(schedule.GetInterval(), block);
    }
}

TEST(RepeatScheduleTest, StoppedOrIdleTicksDoNothingAndAStartBeginsAgain)
{
    CRepeatSchedule schedule;
    // A tick before any Start does not act.
    EXPECT_FALSE(schedule.Tick().act);
    schedule.Start();
    schedule.Tick();
    for (int i = 0; i < 15; ++i)
        schedule.Tick();
    schedule.Stop();
    EXPECT_EQ(schedule.GetPhase(), CRepeatSchedule::Idle);
    EXPECT_FALSE(schedule.Tick().act);
    schedule.Start();
    // Start begins again from the 500 ms delay, even though the ticks above had already shortened
    // the interval.
    EXPECT_EQ(schedule.GetInterval(), 500);
}

// Only whole numbers from 1 to 2000 pass. Zero, negatives, 2001, an overflowing number, words, a
// unit suffix and the empty text all give 100 and log that the value can not be computed.
TEST(DialogSizeValueTest, AcceptsOnlySizesALayoutCanUse)
{
    const struct
    {
        const char* text;
        int value;
        bool logged;
    } cases[] = {
        {"64", 64, false},   {"1", 1, false},         {"2000", 2000, false}, {"0", 100, true},    {"-5", 100, true},
        {"2001", 100, true}, {"99999999", 100, true}, {"wide", 100, true},   {"12px", 100, true}, {"", 100, true},
    };
    for (const auto& c : cases)
    {
        // A new capture for each case keeps an earlier case's message from matching.
        orvtest::LogCapture log;
        EXPECT_EQ(DialogSizeValue(c.text), c.value) << c.text;
        EXPECT_EQ(log.Contains(std::string("value ") + c.text + " can not be computed"), c.logged) << c.text;
    }
}

std::vector<wxString> Labels(bool unlocked, bool compile)
{
    std::vector<wxString> labels;
    for (const MenuEntry& entry : MenuEntries(unlocked, compile))
        labels.push_back(entry.label);
    return labels;
}

TEST(MenuEntriesTest, LockOnlyWhenUnlockedCompileAndReloadOnlyFromADirectory)
{
    // The ids are allocated first so that ID_UNLOCK and the others hold their values before they
    // are compared.
    AllocateCommandIds();
    using V = std::vector<wxString>;
    // Lock appears only when the first flag is set, and Compile and Reload only when the second
    // is. The remaining entries keep their order in every case.
    EXPECT_EQ(Labels(false, false), (V{"Unlock", "Log", "Setup", "About", "Exit"}));
    EXPECT_EQ(Labels(true, false), (V{"Unlock", "Lock", "Log", "Setup", "About", "Exit"}));
    EXPECT_EQ(Labels(false, true), (V{"Unlock", "Compile", "Reload", "Log", "Setup", "About", "Exit"}));
    EXPECT_EQ(Labels(true, true), (V{"Unlock", "Lock", "Compile", "Reload", "Log", "Setup", "About", "Exit"}));
    const std::vector<MenuEntry> all = MenuEntries(true, true);
    // The ids follow the same order as the labels of the fullest menu.
    const int ids[] = {ID_UNLOCK, ID_LOCK, ID_COMPILE, ID_RELOAD, ID_LOG, ID_SETUP, wxID_ABOUT, wxID_EXIT};
    for (size_t i = 0; i < all.size(); ++i)
        EXPECT_EQ(all[i].id, ids[i]) << all[i].label;
}

// Case counts, and a longer or shorter string never matches. Two empty strings match, and a
// trailing control character still counts.
TEST(PasswordsEqualTest, EveryCharacterAndTheLengthCount)
{
    const struct
    {
        const char* a;
        const char* b;
        bool equal;
    } cases[] = {
        {"1234", "1234", true},   {"", "", true},          {"1234", "123", false},  {"123", "1234", false},
        {"1234", "12345", false}, {"Abc", "abc", false},   {"x234", "1234", false}, {"1235", "1234", false},
        {"", "0", false},         {"12\x01", "12", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PasswordsEqual(c.a, c.b), c.equal) << c.a << " / " << c.b;
}

TEST(CurrentPasswordTest, MatchesOnlyTheWholePasswordAndIsReplacedCleanly)
{
    SetCurrentPassword("4711");
    EXPECT_TRUE(MatchesCurrentPassword("4711"));
    for (const char* guess : {"471", "47111", "0711", "4710", ""})
        EXPECT_FALSE(MatchesCurrentPassword(guess)) << guess;
    SetCurrentPassword(GetCurrentPassword());  // the same object: kept, not wiped
    EXPECT_EQ(GetCurrentPassword(), "4711");
    // Setting an empty string leaves the current password empty.
    SetCurrentPassword(wxString());
    EXPECT_TRUE(GetCurrentPassword().empty());
}

TEST(WipeStringTest, LeavesNothingBehind)
{
    wxString secret = "98765";
    WipeString(secret);
    EXPECT_TRUE(secret.empty());
}
}  // namespace
