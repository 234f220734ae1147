/*
 * Checks how CVuMeter turns a range text and a value text into bar and peak heights in pixels for
 * a 100-pixel band. The range is two numbers joined by ';'. The value's first line gives one level
 * per channel and its optional second line gives the peaks, with parts split by ';' or ':'. A
 * table of cases runs each value through SetValue in order and compares the resulting heights.
 * Separate tests cover a missing range, the channel cap, a lost value and how many peaks are
 * shown.
 */
#include "controls/vu_meter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/log_capture.h"

namespace
{
// One table row: a range text, the value texts to feed, and the level and peak heights expected
// after the last one.
struct VuCase
{
    const char* name;
    const char* range;
    // Each SetValue replaces the channels, so a later shorter or empty value drops channels (see
    // ThirdChannelAppears and EmptyValueHasNoChannels).
    std::vector<const char*> values;  // given in order, the last one decides
    // Heights of the level bars, one per part of the first value line, in pixels of kHeight.
    std::vector<int> levels;
    // Heights from the second value line; empty when the last value has no second line.
    std::vector<int> peaks;
};

// A bar band of 100 pixels, as in the meter of a control row.
constexpr int kHeight = 100;

// Worked row: with range -60;0, level -12 is 48 of 60 dB above the bottom, so 80 of 100 pixels;
// -20 gives 66.7, rounded to 67. With the reversed range 0;-60, -12 gives (-12 - 0) / (-60 - 0) =
// 0.2, so 20. A nan end counts as 0, so nan;-60 gives the same 20. Values outside the range clamp
// to 0 or 100.
const VuCase kCases[] = {
    {"LevelsAndPeaks", "-60;0", {"-12;-20\n-3;-8"}, {80, 67}, {95, 87}},
    {"ColonSeparates", "-60;0", {"-12:-20\n-3:-8"}, {80, 67}, {95, 87}},
    {"ThirdChannelAppears", "-60;0", {"-12;-20", "-12;-20;-30"}, {80, 67, 50}, {}},
    {"BadPartKeepsItsLevel", "-60;0", {"-12;-20", "abc;-30"}, {80, 50}, {}},
    {"NotFiniteKeepsItsLevel", "-60;0", {"-12;-20\n-3;-8", "nan;inf\n-inf;1e999"}, {80, 67}, {95, 87}},
    {"OutOfRangeIsClamped", "-60;0", {"10;-100\n5;-61"}, {100, 0}, {100, 0}},
    {"EqualEndsDrawNothing", "5;5", {"5;10\n5"}, {0, 0}, {0}},
    {"EmptyRangeDrawsNothing", "", {"-12\n-3"}, {0}, {0}},
    {"RangeOfOneNumberDrawsNothing", "5", {"3"}, {0}, {}},
    {"NotFiniteRangeEndCountsAsZero", "nan;-60", {"-12"}, {20}, {}},
    {"ReversedRange", "0;-60", {"-12;0;-60"}, {20, 0, 100}, {}},
    {"NoPeakLineDropsThePeaks", "-60;0", {"-12\n-3", "-12"}, {80}, {}},
    {"BlanksAroundNumbers", "-60 ; 0", {" -12 ;-20 "}, {80, 67}, {}},
    {"EmptyValueHasNoChannels", "-60;0", {"-12", ""}, {}, {}},
    {"TrailingTextIsNotANumber", "-60;0", {"-12", "-30 dB"}, {80}, {}},
};

// Parameterised by VuCase; it has no state of its own.
class VuMeterTable : public testing::TestWithParam<VuCase>
{
};

TEST_P(VuMeterTable, HeightsInPixels)
{
    const VuCase& c = GetParam();
    CVuMeter meter;
    // The range is set before any value, because levels computed without a range are all 0.
    meter.SetRangeText(c.range);
    for (const char* value : c.values)
        meter.SetValue(wxString::FromUTF8(value), kHeight);
    EXPECT_EQ(meter.GetLevels(), c.levels);
    EXPECT_EQ(meter.GetPeaks(), c.peaks);
}

// Each case is named by its own name field, which is why every name is a plain identifier.
INSTANTIATE_TEST_SUITE_P(Values, VuMeterTable, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<VuCase>& info) { return std::string(info.param.name); });

TEST(VuMeter, WithoutARangeEveryLevelIsZeroUntilTheRangeArrives)
{
    CVuMeter meter;
    // A value given before any range yields one zero level per channel, not an empty list.
    meter.SetValue("-12;-20\n-3;-8", kHeight);
    EXPECT_FALSE(meter.HasRange());
    EXPECT_EQ(meter.GetLevels(), (std::vector<int>{0, 0}));
    meter.SetRangeText("-60;0");
    // The same value is given again after the range arrives, so this check does not depend on
    // SetRangeText recomputing the old levels.
    meter.SetValue("-12;-20\n-3;-8", kHeight);
    EXPECT_EQ(meter.GetLevels(), (std::vector<int>{80, 67}));
}

// 1000 parts of -30 are cut to kMaxChannels channels, each 50 pixels high (30 of 60 dB). The
// warning is expected once across three long lines given in two calls.
TEST(VuMeter, AThousandPartsGiveSixtyFourChannelsAndOneWarning)
{
    orvtest::LogCapture log;
    CVuMeter meter;
    meter.SetRangeText("-60;0");
    wxString value;
    for (int i = 0; i < 1000; ++i)
        value << (i ? ";" : "") << "-30";
    meter.SetValue(value + "\n" + value, kHeight);
    meter.SetValue(value, kHeight);
    EXPECT_EQ(meter.GetLevels().size(), static_cast<size_t>(CVuMeter::kMaxChannels));
    EXPECT_EQ(meter.GetLevels().back(), 50);
    EXPECT_EQ(log.Count("only the first 64 are shown", wxLOG_Warning), 1) << log.Dump();
}

TEST(VuMeter, ValueLostClearsLevelsPeaksAndRange)
{
    CVuMeter meter;
    meter.SetRangeText("-60;0");
    meter.SetValue("-12;-20\n-3;-8", kHeight);
    // Lose drops the range along with levels and peaks, so a later value is measured without a
    // range and gives 0.
    meter.Lose();
    EXPECT_TRUE(meter.GetLevels().empty());
    EXPECT_TRUE(meter.GetPeaks().empty());
    EXPECT_FALSE(meter.HasRange());
    meter.SetValue("-12", kHeight);
    EXPECT_EQ(meter.GetLevels(), (std::vector<int>{0})) << "the old range is not used after the loss";
}

TEST(VuMeter, PeaksAreShownOnlyWhereThereIsALevel)
{
    CVuMeter meter;
    meter.SetRangeText("-60;0");
    // The peak line has three parts but the level line only one, so three peaks are parsed and one
    // is shown.
    meter.SetValue("-12\n-3;-8;-9", kHeight);
    EXPECT_EQ(meter.GetPeaks().size(), 3u);
    EXPECT_EQ(meter.GetShownPeakCount(), 1u);
}
}  // namespace
