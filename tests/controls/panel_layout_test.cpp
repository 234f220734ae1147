/*
 * Loads panel descriptions into the grid and checks where each control, spacer and group title bar
 * lands, along with the messages the loader logs. Describe flattens the panel's sizer children,
 * its groups' bars and the slice of each grouped control into sorted strings, so each
 * parameterised case compares against its own list regardless of order. Each message a case lists
 * must be logged exactly once, and a case that lists none requires a silent log. The remaining
 * tests cover clamping of out-of-range sizes, removal of controls that do not fit, exact password
 * matching and indicators missing from the build.
 */
#include "controls/panel.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/gbsizer.h>

#include "control_fixture.h"
#include "controls/base_ctrl.h"
#include "controls/current_password.h"
#include "controls/group.h"

namespace controltest
{
namespace
{
// Formats a rectangle as "x,y WxH", e.g. "40,0 40x60" for a two-row control in column 1.
std::string Rect(const wxRect& r)
{
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height);
}

// Every item of the panel's grid ("C" control, "S" spacer) with its rectangle, every group's title bar ("T",
// rectangle in the window) and every grouped control's slice ("slice" row,col:index), sorted.
std::vector<std::string> Describe(const CPanel& panel)
{
    std::vector<std::string> items;
    // Sizer items that hold a window are controls and all others are spacers; an empty row's
    // single spacer shows up as "S ... 0x0".
    for (wxSizerItem* item : panel.GetSizer()->GetChildren())
        items.push_back((item->IsWindow() ? "C " : "S ") + Rect(item->GetRect()));
    for (const auto& group : panel.GetGroups())
    {
        const wxSize bar = group->GetTitleBarSize();
        // The bar's origin is the group's first column and row times the fixed cell size, and its
        // size comes from the group; for example, a group at row 1, column 0 gives "T 0,30 126x8".
        items.push_back("T " +
                        Rect(wxRect(group->GetFirstColumn() * kColWidth, group->GetRow() * kRowHeight, bar.x, bar.y)));
    }
    for (const CBaseCtrl* control : panel.GetControls())
        if (control->GetGroup())
            items.push_back("slice " + std::to_string(control->GetGridRow()) + "," +
                            std::to_string(control->GetGridColumn()) + ":" + std::to_string(control->GetSliceIndex()));
    // Sorting removes any dependence on sizer order; the expected list is sorted the same way
    // before comparing.
    std::sort(items.begin(), items.end());
    return items;
}

struct LayoutCase
{
    const char* name;
    const char* panel;
    std::vector<std::string> items;
    std::vector<std::string> messages;  // fragments that must be logged, each once
};

class PanelLayout : public ControlsTest, public testing::WithParamInterface<LayoutCase>
{
};

TEST_P(PanelLayout, ControlsSpacersAndTitleBarsLandInTheirCells)
{
    const LayoutCase& c = GetParam();
    LoadTheme(kStandardEntries);
    // Cleared after the theme loads, so only messages from loading the panel are counted.
    m_log.Clear();
    const CPanel& panel = LoadPanel(c.panel);
    std::vector<std::string> expected = c.items;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Describe(panel), expected) << c.name;
    for (const std::string& message : c.messages)
        EXPECT_EQ(m_log.Count(message), 1) << c.name << ": " << message << "\n" << m_log.Dump();
    // An empty message list means nothing at all may be logged.
    if (c.messages.empty())
    {
        EXPECT_EQ(m_log.Records().size(), 0u) << c.name << "\n" << m_log.Dump();
    }
}

// Worked example from the first case: the rowspan=2 status takes column 1 of both rows (40x60 at
// 40,0), so row 1's two statuses go to columns 0 and 2 (x 0 and 80), and spacers fill column 3. In
// these expectations each bar is 6 wider than the columns it covers: 4 × 40 + 6 = 166 and 3 × 40 +
// 6 = 126 for the nested groups, and 6 for a group with no controls. Cases are named case0, case1
// and so on, by index.
INSTANTIATE_TEST_SUITE_P(
    Panels, PanelLayout,
    testing::Values(
        LayoutCase{"a two-row control pushes the next row's second control on",
                   R"(<panel name="p" col="4" row="2">
                        <row><status/><status rowspan="2"/><status/></row>
                        <row><status/><status/></row></panel>)",
                   {"C 0,0 40x30", "C 40,0 40x60", "C 80,0 40x30", "S 120,0 40x30", "C 0,30 40x30", "C 80,30 40x30",
                    "S 120,30 40x30"},
                   {}},
        LayoutCase{"column spans",
                   R"(<panel name="p" col="3" row="1"><row><status colspan="2"/></row></panel>)",
                   {"C 0,0 80x30", "S 80,0 40x30"},
                   {}},
        LayoutCase{"row 2 of three rows lays out two, silently",
                   R"(<panel name="p" col="2" row="2"><row><status/></row><row><status/></row>
                        <row><status/><status/></row></panel>)",
                   {"C 0,0 40x30", "S 40,0 40x30", "C 0,30 40x30", "S 40,30 40x30"},
                   {}},
        LayoutCase{"col missing: measured from the widest row, rows counted even when row is larger",
                   R"(<panel name="p" row="5"><row><status colspan="2"/></row>
                        <row><status/><status/><status/></row></panel>)",
                   {"C 0,0 80x30", "S 80,0 40x30", "C 0,30 40x30", "C 40,30 40x30", "C 80,30 40x30"},
                   {}},
        LayoutCase{"a multi-row control while measuring warns",
                   R"(<panel name="p"><row><status rowspan="2"/><status/></row><row><status/></row></panel>)",
                   {"C 0,0 40x60", "C 40,0 40x30", "C 40,30 40x30"},
                   {"Panel Autosize might not work with multi-row controls at "}},
        LayoutCase{"a full row deletes what does not fit",
                   R"(<panel name="p" col="2" row="1"><row><status/><status/><status/></row></panel>)",
                   {"C 0,0 40x30", "C 40,0 40x30"},
                   {"Can not added another control, row is full at "}},
        LayoutCase{"a span that does not fit what is left is deleted, the rest filled",
                   R"(<panel name="p" col="3" row="1"><row><status colspan="2"/><status colspan="2"/></row></panel>)",
                   {"C 0,0 80x30", "S 80,0 40x30"},
                   {"Can not added another control, row is full at "}},
        LayoutCase{"an empty row gets one empty spacer, a missing row spacers in every column",
                   R"(<panel name="p" col="2" row="3"><row><status/></row><row/></panel>)",
                   {"C 0,0 40x30", "S 40,0 40x30", "S 0,30 0x0", "S 0,30 40x30", "S 40,30 40x30"},
                   {}},
        LayoutCase{"nested groups share the row; slices follow the cells",
                   R"(<panel name="p" col="5" row="1"><row><group title=""><status/>
                        <group title=""><status/><status colspan="2"/></group></group><status/></row></panel>)",
                   {"C 0,0 40x30", "C 40,0 40x30", "C 80,0 80x30", "C 160,0 40x30", "T 0,0 166x8", "T 40,0 126x8",
                    "slice 0,0:0", "slice 0,1:0", "slice 0,2:1"},
                   {}},
        LayoutCase{"a grouped control after a two-row control shows the slice of its own cell",
                   R"(<panel name="p" col="3" row="2"><row><status/><status rowspan="2"/></row>
                        <row><group title=""><status/><status/></group></row></panel>)",
                   {"C 0,0 40x30", "C 40,0 40x60", "S 80,0 40x30", "C 0,30 40x30", "C 80,30 40x30", "T 0,30 126x8",
                    "slice 1,0:0", "slice 1,2:2"},
                   {}},
        LayoutCase{"unexpected tags are reported by the placing step and by their row or group",
                   R"(<panel name="p" col="2" row="2"><row><bogus/><status/></row><junk/>
                        <row><group title="g"><bad/></group></row></panel>)",
                   {"C 0,0 40x30", "S 40,0 40x30", "S 0,30 40x30", "S 40,30 40x30", "T 0,30 6x8"},
                   {"Unexpected tag bogus in panel 'p' at ", "Unexpected tag bogus in row of panel 'p' at ",
                    "Unexpected tag junk at ", "Unexpected tag bad in panel 'p' at ",
                    "Unexpected tag bad in group 'g' of panel 'p' at "}},
        LayoutCase{"a group that starts past the last column is refused",
                   R"(<panel name="p" col="1" row="1"><row><status/><group><status/></group></row></panel>)",
                   {"C 0,0 40x30"},
                   {"Can not added another control, row is full at "}},
        LayoutCase{"wheels and navigation buttons are controls of their own",
                   R"(<panel name="p" col="4" row="1"><row><wheel colspan="2"/><navigation/><status/></row></panel>)",
                   {"C 0,0 80x30", "C 80,0 40x30", "C 120,0 40x30"},
                   {"Style wheel not found", "Style navigation not found"}},
        LayoutCase{"span names in any case; the first of two wins, as for handed-on attributes",
                   R"(<panel name="p" COL="3" Row="1"><row><status ColSpan="2" colspan="3"/></row></panel>)",
                   {"C 0,0 80x30", "S 80,0 40x30"},
                   {}},
        LayoutCase{"spans below 1 become 1",
                   R"(<panel name="p" col="2" row="1"><row><status colspan="0" rowspan="-3"/></row></panel>)",
                   {"C 0,0 40x30", "S 40,0 40x30"},
                   {"Value 0 of colspan is out of range 1..64, 1 used at ",
                    "Value -3 of rowspan is out of range 1..64, 1 used at "}}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return "case" + std::to_string(info.index); });

TEST_F(ControlsTest, HugeGridsAndCellsAreClampedWithTheirLocation)
{
    LoadTheme(kStandardEntries);
    const CPanel& panel =
        LoadPanel(R"(<panel name="p" row="100000" col="10000" colwidth="0" rowheight="99999"><row/></panel>)");
    // Row 100000 and col 10000 both clamp to 64; colwidth 0 rises to 1, and rowheight 99999 falls
    // to 4096.
    EXPECT_EQ(panel.GetRows(), 64);
    EXPECT_EQ(panel.GetCols(), 64);
    EXPECT_EQ(panel.GetColWidth(), 1);
    EXPECT_EQ(panel.GetRowHeight(), 4096);
    // As the messages show, the row range starts at 0 while the colwidth range starts at 1.
    EXPECT_EQ(m_log.Count("Value 100000 of row is out of range 0..64, 64 used at "), 1) << m_log.Dump();
    EXPECT_EQ(m_log.Count("Value 0 of colwidth is out of range 1..4096, 1 used at "), 1) << m_log.Dump();
    // Worked: the one empty row contributes a single spacer and each of the 63 missing rows
    // contributes 64, so 1 + 4032 = 4033 children.
    EXPECT_EQ(panel.GetSizer()->GetChildren().GetCount(), 1u + 63u * 64u);
}

TEST_F(ControlsTest, ADeletedControlLeavesTheControlList)
{
    LoadTheme(kStandardEntries);
    CPanel& panel =
        LoadPanel(R"(<panel name="p" col="1" row="1"><row><status pwd="a"/><status pwd="b"/></row></panel>)");
    // With col 1 the second status does not fit and is deleted, leaving only the one with pwd "a".
    ASSERT_EQ(panel.GetControls().size(), 1u);
    SetCurrentPassword("a");
    panel.UpdateLocks();  // walks the list: the deleted control must not be in it
    // Unlocking with "a" shows that the remaining control is the first one.
    EXPECT_FALSE(panel.GetControls()[0]->IsLocked());
    SetCurrentPassword("");
    panel.UpdateLocks();
    EXPECT_TRUE(panel.GetControls()[0]->IsLocked());
    // Destroying the control must remove it from the panel's list.
    panel.GetControls()[0]->Destroy();
    EXPECT_TRUE(panel.GetControls().empty());
}

TEST_F(ControlsTest, PasswordLockFollowsTheCurrentPasswordExactly)
{
    LoadTheme(kStandardEntries);
    CPanel& panel = LoadPanel(R"(<panel name="p" col="2" row="1"><row><status pwd="Key"/><status/></row></panel>)");
    struct
    {
        const char* current;
        bool locked;
    } const cases[] = {{"", true}, {"key", true}, {"Key", false}, {"Key ", true}};
    for (const auto& c : cases)
    {
        SetCurrentPassword(c.current);
        panel.UpdateLocks();
        EXPECT_EQ(ControlAt(0, 0)->IsLocked(), c.locked) << c.current;
        // A control without pwd stays unlocked for every password tried.
        EXPECT_FALSE(ControlAt(0, 1)->IsLocked()) << c.current;
    }
    SetCurrentPassword("");
}

TEST_F(ControlsTest, IndicatorsThisBuildCanNotShowAreSkippedWithOneLinePerLoad)
{
    // Each swap removes the reader for its tag for the rest of the test, so led and info become
    // unavailable.
    IndicatorReaderSwap noInfo("info", nullptr);
    IndicatorReaderSwap noLed("led", nullptr);
    LoadTheme(kStandardEntries);
    LoadPanel(R"(<panel name="p" col="2" row="1"><row><status><led/><info type="text"/></status>
                 <status><led id="x"/><whatever/></status></row></panel>)");
    // Three unavailable indicators across two controls produce one line for the whole load.
    EXPECT_EQ(m_log.Count("is not available in this build, skipped in panel 'p' at "), 1) << m_log.Dump();
    // An unknown tag inside a control is reported separately from the skipped indicators.
    EXPECT_EQ(m_log.Count("Unexpected tag whatever in control at "), 1) << m_log.Dump();
}
}  // namespace
}  // namespace controltest
