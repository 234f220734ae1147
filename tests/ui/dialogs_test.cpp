// The skinned dialogs on a display: button looks, the mouse, the keypad, the setup dialog and the message box,
// each driven from inside its own modal loop.
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <wx/config.h>
#include <wx/fileconf.h>

#include "controls/command_ids.h"
#include "storage/xml_helpers.h"
#include "theme/style_registry.h"
#include "theme/theme_fixture.h"
#include "ui/dialog_fixture.h"
#include "ui/frame.h"
#include "ui/message_box_dlg.h"
#include "ui/password_dlg.h"
#include "ui/setup_dlg.h"
#include "ui/text_dialog.h"

namespace uitest
{
namespace
{
class DialogsTest : public DialogFixture
{
protected:
    // The theme is loaded before the frame is made, and each test's dialogs use m_parent as their
    // parent.
    DialogsTest()
    {
        AllocateCommandIds();
        LoadTheme();
        m_parent = NewFrame();
    }

    // Returns the raw file text, so a test can tell whether anything was written at all.
    std::string SettingsText() const { return m_files.Read("settings.conf"); }

    CFrame* m_parent = nullptr;
};

int NaturalWidth(const CBackground& background)
{
    // An empty background reads as width 0. Otherwise the natural width identifies the look, since
    // the key images are 10, 11, 12 and 13 pixels wide.
    return background.IsEmpty() ? 0 : background.GetNaturalSize().x;
}

// The cases show the chain. Select falls back to normal. Hover falls back to select, then to
// normal. Hover-select falls back to hover, then select, then normal. With only a hover look,
// normal and select stay empty (0).
TEST_F(DialogsTest, ButtonLooksFallBackAlongTheChain)
{
    const struct
    {
        const char* attributes;
        int widths[4];  // normal, select, hover, hover-select
    } cases[] = {
        {R"(background="key")", {10, 10, 10, 10}},
        {R"(background="key" background-hover="key-hov")", {10, 10, 12, 12}},
        {R"(background="key" background-select="key-sel")", {10, 11, 11, 11}},
        {R"(background="key" background-select="key-sel" background-hover="key-hov" background-hover-select="key-hovsel")",
         {10, 11, 12, 13}},
        {R"(background-hover="key-hov")", {0, 0, 12, 12}},
    };
    for (const auto& c : cases)
    {
        auto element = themetest::ParseElement(std::string("<button ") + c.attributes + "/>");
        ASSERT_TRUE(element);
        CButtonDialog button(element.get(), "x", 1, 0, 0, 20, 20);
        for (int state = 0; state < 4; ++state)
            EXPECT_EQ(NaturalWidth(button.GetBackground(state)), c.widths[state]) << c.attributes << " " << state;
    }
}

TEST_F(DialogsTest, FontsFallBackLikeBackgrounds)
{
    auto element = themetest::ParseElement(R"(<button font="f"/>)");
    CButtonDialog button(element.get(), "x", 1, 0, 0, 20, 20);
    // Only the normal font is given, yet all four states resolve to the registry's font "f".
    for (int state = 0; state < 4; ++state)
        EXPECT_EQ(button.GetFont(state), CStyleRegistry::Get()->GetFont("f")) << state;
}

TEST_F(DialogsTest, HoverPressAndReleaseMoveThroughTheStates)
{
    CPasswordDlg keypad(m_parent);
    ASSERT_TRUE(keypad.Build());
    CButtonDialog* one = keypad.FindButton("1");
    CButtonDialog* two = keypad.FindButton("2");
    keypad.HoverAt(one->GetRect().GetPosition());
    EXPECT_EQ(one->GetState(), CButtonDialog::Hover);
    keypad.Press();
    EXPECT_EQ(one->GetState(), CButtonDialog::Select);
    // Pressed on "1", released over "2": "2" is the one that acts.
    keypad.HoverAt(two->GetRect().GetPosition());
    EXPECT_EQ(one->GetState(), CButtonDialog::Normal);
    EXPECT_EQ(two->GetState(), CButtonDialog::Hover);
    keypad.Release();
    EXPECT_EQ(keypad.GetPassword(), "2");
    // Leave clears the current button, so the next Release has nothing to act on.
    keypad.Leave();
    EXPECT_EQ(two->GetState(), CButtonDialog::Normal);
    EXPECT_EQ(keypad.GetCurrentButton(), nullptr);
    keypad.Release();  // nothing under the mouse: nothing happens
    EXPECT_EQ(keypad.GetPassword(), "2");
}

TEST_F(DialogsTest, KeypadCollectsDigitsFromKeysAndKeyboard)
{
    CPasswordDlg keypad(m_parent);
    ASSERT_TRUE(keypad.Build());
    // Before any digit is entered the field shows eight stars; after the three digits below it
    // shows three.
    EXPECT_EQ(keypad.GetPasswordField()->GetShownText(), "********");
    // There are 13 buttons, with OK and cancel at indices 11 and 12, as the layout test below
    // reads them.
    EXPECT_EQ(keypad.GetButtons().size(), 13u);
    // The trace: "1", then "12", then the "<" key leaves "1", '3' gives "13", 'a' is ignored, '9'
    // gives "139", backspace gives "13" and '4' gives "134".
    DriveModal([](CBaseDialog& dialog) {
        Click(dialog, "1");
        Click(dialog, "2");
        Click(dialog, "<");
        Type(dialog, '3');
        Type(dialog, 'a');  // not a digit: passed on
        Type(dialog, '9');
        Type(dialog, WXK_BACK);
        Type(dialog, '4');
        EXPECT_EQ(static_cast<CPasswordDlg&>(dialog).GetPasswordField()->GetShownText(), "***");
        Type(dialog, WXK_RETURN);
    });
    // Return ends the loop with wxID_OK, and afterwards the dialog is hidden.
    EXPECT_EQ(keypad.ShowModal(), wxID_OK);
    EXPECT_EQ(keypad.GetPassword(), "134");
    EXPECT_FALSE(keypad.IsShown());
}

// Only OK and keypad Enter give wxID_OK. Cancel, Escape and both kinds of Close give wxID_CANCEL,
// and no case leaves a digit behind.
TEST_F(DialogsTest, KeypadEndsWithEachOfItsWays)
{
    const struct
    {
        const char* name;
        std::function<void(CBaseDialog&)> end;
        int result;
    } cases[] = {
        {"confirm key", [](CBaseDialog& d) { ClickId(d, wxID_OK); }, wxID_OK},
        {"cancel key", [](CBaseDialog& d) { ClickId(d, wxID_CANCEL); }, wxID_CANCEL},
        {"keypad Enter", [](CBaseDialog& d) { Type(d, WXK_NUMPAD_ENTER); }, wxID_OK},
        {"Escape", [](CBaseDialog& d) { Type(d, WXK_ESCAPE); }, wxID_CANCEL},
        {"window manager close", [](CBaseDialog& d) { d.Close(); }, wxID_CANCEL},
        {"forced close", [](CBaseDialog& d) { d.Close(true); }, wxID_CANCEL},
    };
    for (const auto& c : cases)
    {
        CPasswordDlg keypad(m_parent);
        ASSERT_TRUE(keypad.Build());
        DriveModal(c.end);
        EXPECT_EQ(keypad.ShowModal(), c.result) << c.name;
        EXPECT_TRUE(keypad.GetPassword().empty()) << c.name;
        // Still alive after a close: only its creator destroys it.
        EXPECT_FALSE(keypad.IsBeingDeleted()) << c.name;
        // Idle handling runs before the next case builds a new keypad.
        wxTheApp->ProcessIdle();
    }
}

// A password style without its keyboard child fails to build. With no password style at all, Build
// fails and logs an error.
TEST_F(DialogsTest, KeypadWithoutItsStyleOrKeyboardIsNotBuilt)
{
    WriteStyles("<password><title/></password>");
    LoadTheme();
    CPasswordDlg withoutKeys(m_parent);
    EXPECT_FALSE(withoutKeys.Build());
    WriteStyles("<setup/>");
    LoadTheme();
    // Cleared so that only messages from this Build are searched.
    m_log.Clear();
    CPasswordDlg withoutStyle(m_parent);
    EXPECT_FALSE(withoutStyle.Build());
    EXPECT_TRUE(m_log.Contains("Style password not found", wxLOG_Error)) << m_log.Dump();
}

TEST_F(DialogsTest, KeypadLayoutUsesTheButtonBackgroundsNaturalSizes)
{
    CPasswordDlg keypad(m_parent);
    ASSERT_TRUE(keypad.Build());
    const wxRect ok = keypad.GetButtons()[11]->GetRect();
    const wxRect cancel = keypad.GetButtons()[12]->GetRect();
    // The sizes are okbg's 90 x 60 and cancelbg's 80 x 60. GetRight is inclusive, hence the + 1,
    // and the dialog frame's 6-pixel bottom border lies below cancel.
    EXPECT_EQ(ok.GetSize(), wxSize(90, 60));
    EXPECT_EQ(cancel.GetSize(), wxSize(80, 60));
    EXPECT_EQ(ok.GetRight() + 1, cancel.x);
    EXPECT_EQ(keypad.GetClientSize().y, cancel.GetBottom() + 1 + 6);
}

TEST_F(DialogsTest, SetupStartsFromTheSettingsInForceAndWritesOnlyOnConfirm)
{
    SetSetting("autolock", 20);  // out of range: 5 is in force
    SetSetting("maintain_ms", 100);
    SetSetting("vuspeed", 100);
    wxConfigBase::Get()->Flush();
    // The file text is taken after a flush, so any later write by the dialog would show as a
    // difference.
    const std::string before = SettingsText();
    for (const auto& end : std::vector<std::function<void(CBaseDialog&)>>{
             [](CBaseDialog& d) { ClickId(d, wxID_CANCEL); }, [](CBaseDialog& d) { Type(d, WXK_ESCAPE); }})
    {
        CSetupDlg setup(m_parent);
        ASSERT_TRUE(setup.Build());
        EXPECT_EQ(setup.GetValueField(0)->GetText(), "5 m");
        EXPECT_EQ(setup.GetValueField(1)->GetText(), "100 ms");
        EXPECT_EQ(setup.GetValueField(2)->GetText(), "100 %");
        DriveModal([end](CBaseDialog& d) {
            // One plus click changes the dialog's value before each way of cancelling, and neither
            // change may reach the file.
            ClickId(d, CSetupDlg::IncreaseId());
            end(d);
        });
        EXPECT_EQ(setup.ShowModal(), wxID_CANCEL);
        wxConfigBase::Get()->Flush();
        EXPECT_EQ(SettingsText(), before);
    }
}

// The three rows' keys in button order: +, - per row, then OK and cancel.
void Press(CBaseDialog& dialog, int row, bool plus, int times)
{
    // Each row has + and then -, so row r's plus is at 2r and its minus at 2r + 1. Row 2's plus is
    // therefore index 4, as the timer tests use.
    CButtonDialog& button = *dialog.GetButtons()[2 * row + (plus ? 0 : 1)];
    for (int i = 0; i < times; ++i)
    {
        // Each step is a full hover, press and release with no loop run in between, so the repeat
        // timer never fires and each pass is exactly one step.
        dialog.HoverAt(button.GetRect().GetPosition());
        dialog.Press();
        dialog.Release();
    }
}

TEST_F(DialogsTest, SetupRowsStepWithinTheirLimits)
{
    SetSetting("autolock", 1);
    SetSetting("maintain_ms", 500);
    SetSetting("vuspeed", 2);
    CSetupDlg setup(m_parent);
    ASSERT_TRUE(setup.Build());
    const struct
    {
        int row;
        bool plus;
        int times;
        const char* shown;
    } steps[] = {
        {0, false, 1, "Off"},  {0, false, 1, "Off"},   {0, true, 1, "1 m"},
        {0, true, 20, "10 m"}, {1, true, 1, "500 ms"}, {1, false, 4, "100 ms"},
        {1, false, 1, "Off"},  {2, false, 5, "1 %"},   {2, true, 150, "100 %"},
    };
    // All steps run in one dialog, starting from autolock 1, maintain_ms 500 and vuspeed 2.
    // Autolock goes down to Off and stays there, then climbs to a cap of 10 m. For maintain_ms,
    // 500 ms is the top, and it steps down by 100 to 100 ms and then to Off. Vuspeed stops at 1 %
    // and at 100 %.
    for (const auto& step : steps)
    {
        Press(setup, step.row, step.plus, step.times);
        EXPECT_EQ(setup.GetValueField(step.row)->GetText(), step.shown) << step.row << " " << step.times;
    }
}

// The hook is set before the dialog exists, and it applies to the next modal loop that starts.
TEST_F(DialogsTest, SetupConfirmWritesTheThreeValuesToTheFile)
{
    DriveModal([](CBaseDialog& d) {
        Press(d, 0, false, 2);  // 5 -> 3
        Press(d, 1, false, 1);  // 500 -> 400
        Press(d, 2, true, 3);   // 25 -> 28
        ClickId(d, wxID_OK);
    });
    CSetupDlg setup(m_parent);
    ASSERT_TRUE(setup.Build());
    EXPECT_EQ(setup.ShowModal(), wxID_OK);
    // A fresh config read from the file itself shows what was actually written, not what the
    // in-memory config holds.
    wxFileConfig fresh(wxString(), wxString(), m_files.Sub("settings.conf"), wxString(), wxCONFIG_USE_LOCAL_FILE);
    EXPECT_EQ(fresh.ReadLong("autolock", -1), 3);
    EXPECT_EQ(fresh.ReadLong("maintain_ms", -1), 400);
    EXPECT_EQ(fresh.ReadLong("vuspeed", -1), 28);
}

TEST_F(DialogsTest, RepeatTimerTicksStepTheFieldAndShortenTheInterval)
{
    CSetupDlg setup(m_parent);
    ASSERT_TRUE(setup.Build());
    CButtonDialog& plus = *setup.GetButtons()[4];
    // Calling Notify by hand drives the schedule without a running loop.
    CButtonDialog::CPushCButtonTimer& timer = *plus.GetTimer();
    setup.HoverAt(plus.GetRect().GetPosition());
    setup.Press();
    EXPECT_EQ(timer.GetInterval(), 500);
    timer.Notify();  // the end of the first delay: no step yet
    EXPECT_EQ(setup.GetValueField(2)->GetValue(), 25);
    EXPECT_EQ(timer.GetInterval(), 250);
    // Ten acting ticks add ten to 25 and halve the interval to 125. The timer keeps running rather
    // than firing once.
    for (int tick = 1; tick <= 10; ++tick)
        timer.Notify();
    EXPECT_EQ(setup.GetValueField(2)->GetValue(), 35);
    EXPECT_EQ(timer.GetInterval(), 125);
    EXPECT_FALSE(timer.IsOneShot());
    setup.Leave();  // moving off the key stops the repeat without a step
    EXPECT_FALSE(timer.IsRunning());
    EXPECT_EQ(setup.GetValueField(2)->GetValue(), 35);
}

TEST_F(DialogsTest, HeldPlusRepeatsUntilReleasedThenStepsOnceMore)
{
    CSetupDlg setup(m_parent);
    ASSERT_TRUE(setup.Build());
    CButtonDialog& plus = *setup.GetButtons()[4];
    ASSERT_EQ(plus.GetLabel(), "+");
    ASSERT_TRUE(plus.HasRepeat());
    setup.HoverAt(plus.GetRect().GetPosition());
    setup.Press();
    // Real timers run here. Reaching 27 from 25 takes two acting ticks, which come after the 500
    // ms delay, one 250 ms non-acting tick and another 250 ms.
    EXPECT_TRUE(RunLoopUntil([&] { return setup.GetValueField(2)->GetValue() >= 27; }));
    const int held = setup.GetValueField(2)->GetValue();
    setup.Release();
    // Releasing steps once more, then returns the schedule to Idle and stops the timer.
    EXPECT_EQ(setup.GetValueField(2)->GetValue(), held + 1);
    EXPECT_EQ(plus.GetTimer()->GetSchedule().GetPhase(), CRepeatSchedule::Idle);
    EXPECT_FALSE(plus.GetTimer()->IsRunning());
}

TEST_F(DialogsTest, AboutBoxShowsTheVersionAndEndsEveryWay)
{
    // The message box has only OK, so every way of ending it, Escape and Close included, returns
    // wxID_OK.
    EXPECT_EQ(AboutText(), "VARNEK Orvanta Panel Version 1.2.1");
    const std::function<void(CBaseDialog&)> ends[] = {
        [](CBaseDialog& d) { Type(d, WXK_RETURN); },
        [](CBaseDialog& d) { Type(d, WXK_ESCAPE); },
        [](CBaseDialog& d) { Type(d, WXK_NUMPAD_ENTER); },
        [](CBaseDialog& d) { ClickId(d, wxID_OK); },
        [](CBaseDialog& d) { d.Close(); },
    };
    for (const auto& end : ends)
    {
        CMessageBoxDlgOk box(m_parent, AboutText());
        ASSERT_TRUE(box.Build());
        DriveModal(end);
        EXPECT_EQ(box.ShowModal(), wxID_OK);
    }
    CMessageBoxDlgOk box(m_parent, AboutText());
    ASSERT_TRUE(box.Build());
    // A letter key and a click off the button leave the loop running; only Return ends it.
    DriveModal([](CBaseDialog& d) {
        Type(d, 'x');
        d.HoverAt(wxPoint(1, 1));  // off the button
        d.Press();
        d.Release();
        EXPECT_TRUE(d.IsModalRunning());
        Type(d, WXK_RETURN);
    });
    EXPECT_EQ(box.ShowModal(), wxID_OK);
}

// Each case lacks one part. Build fails, and the logged error names the missing style path.
TEST_F(DialogsTest, MessageBoxIsRefusedWithoutItsStyleOrItsParts)
{
    const struct
    {
        const char* entries;
        const char* logged;
    } cases[] = {
        {"<setup/>", "Style messagebox not found"},
        {R"(<messagebox><text font="f"/></messagebox>)", "Style messagebox/ok not found"},
        {R"(<messagebox><ok background="okbg"/></messagebox>)", "Style messagebox/text not found"},
    };
    for (const auto& c : cases)
    {
        WriteStyles(c.entries);
        LoadTheme();
        m_log.Clear();
        CMessageBoxDlgOk box(m_parent, "text");
        EXPECT_FALSE(box.Build()) << c.entries;
        EXPECT_TRUE(m_log.Contains(c.logged, wxLOG_Error)) << m_log.Dump();
    }
}

TEST_F(DialogsTest, MessageBoxWithoutOkBackgroundKeepsAKeySizedButton)
{
    WriteStyles(R"(<messagebox button-width="70" button-height="45"><ok/><text font="f"/></messagebox>)");
    LoadTheme();
    CMessageBoxDlgOk box(m_parent, AboutText());
    ASSERT_TRUE(box.Build());
    ASSERT_EQ(box.GetButtons().size(), 1u);
    // With no OK background, the button takes the style's key size of 70 x 45.
    EXPECT_EQ(box.GetButtons()[0]->GetRect().GetSize(), wxSize(70, 45));
    DriveModal([](CBaseDialog& d) { ClickId(d, wxID_OK); });
    EXPECT_EQ(box.ShowModal(), wxID_OK);
}

TEST_F(DialogsTest, StyleSizesOutOfRangeFallBackToTheDefault)
{
    // Zero, 99999 and -3 each fall back to 100. The contextmenu style is applied to a message box
    // only to read the sizes back.
    WriteStyles(R"(<contextmenu button-width="0" button-height="99999" width="-3"><button/></contextmenu>)");
    LoadTheme();
    CMessageBoxDlgOk box(m_parent, "x");
    box.ApplyDialogStyle(CStyleRegistry::Get()->GetStyle("contextmenu"));
    EXPECT_EQ(box.GetButtonWidth(), 100);
    EXPECT_EQ(box.GetButtonHeight(), 100);
    EXPECT_EQ(box.GetStyleWidth(), 100);
    EXPECT_TRUE(m_log.Contains("value 99999 can not be computed", wxLOG_Error)) << m_log.Dump();
}

TEST_F(DialogsTest, MaskedFieldShowsOneStarPerCharacter)
{
    // The masked field shows one star per character, and WipeText leaves nothing shown.
    CTextDialog field(nullptr, "12345", CTextDialog::Left, true, 0, 0, 10, 10);
    EXPECT_EQ(field.GetShownText(), "*****");
    field.WipeText();
    EXPECT_EQ(field.GetShownText(), "");
}
}  // namespace
}  // namespace uitest
