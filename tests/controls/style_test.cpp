// What a control reads from the theme: its own entry, then the `lock`, `error` and `group` entries, each missing
// one reported once per control, and nothing of them when its own entry is missing.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "control_fixture.h"
#include "controls/base_ctrl.h"

namespace controltest
{
namespace
{
// One theme case: the theme entries to load, the log counts expected while a panel of two statuses
// is built, and the title band each status ends up with.
struct StyleCase
{
    const char* name;
    const char* entries;
    // The panel holds two statuses, so a message reported once per control is expected twice.
    std::vector<std::pair<std::string, int>> counts;  // message fragment, times logged for two statuses
    // What GetTopBand returns for both statuses: kTitleHeight with the standard entries, 0 when
    // the global entries are missing or not read, 4096 after clamping.
    int topBand;
};

class StyleEntries : public ControlsTest, public testing::WithParamInterface<StyleCase>
{
};

TEST_P(StyleEntries, MissingEntriesAreReportedOncePerControl)
{
    const StyleCase& c = GetParam();
    LoadTheme(c.entries);
    // Cleared after the theme loads, so only messages from building the panel are counted.
    m_log.Clear();
    LoadPanel(R"(<panel name="p" col="2" row="1"><row><status/><status/></row></panel>)");
    // Each fragment is counted on its own; "not found" with 0 covers every "Style ... not found"
    // message at once.
    for (const auto& count : c.counts)
        EXPECT_EQ(m_log.Count(count.first), count.second) << c.name << ": " << count.first << "\n" << m_log.Dump();
    for (CBaseCtrl* control : Controls())
        EXPECT_EQ(control->GetTopBand(), c.topBand) << c.name;
}

// Cases are named "case" plus their index because the name fields hold spaces and colons, which
// gtest does not accept in test names.
INSTANTIATE_TEST_SUITE_P(
    Themes, StyleEntries,
    testing::Values(
        StyleCase{"kind entry without the global entries",
                  R"(<panel/><status/>)",
                  {{"Style lock not found", 2},
                   {"Style error not found", 2},
                   {"Style group not found", 2},
                   {"Style status not found", 0}},
                  0},
        StyleCase{"no kind entry: the global entries are not read",
                  R"(<panel/><lock background="lockover"/><error/><group height="12"/>)",
                  {{"Style status not found", 2}, {"Style lock not found", 0}, {"Style group not found", 0}},
                  0},
        StyleCase{"every entry present", kStandardEntries, {{"not found", 0}, {"does not exist", 0}}, kTitleHeight},
        StyleCase{"unknown font and background of the kind entry",
                  R"(<panel/><lock/><error/><group height="x"/><status font="nope" background="gone"/>)",
                  {{"Font nope does not exist", 2},
                   {"Background gone does not exist", 2},
                   {"value x can not be computed", 2}},
                  30},
        StyleCase{"a title band higher than a cell is clamped",
                  R"(<panel/><lock/><error/><group height="5000"/><status/>)",
                  {{"Value 5000 of height is out of range 0..4096, 4096 used at ", 2}},
                  4096}),
    [](const testing::TestParamInfo<StyleCase>& info) { return "case" + std::to_string(info.index); });
}  // namespace
}  // namespace controltest
