/*
 * Checks DeviceModel, which loads a line-based variable configuration and then stores writes,
 * answers attribute queries, reports changes to listeners and animates meters. The Model fixture
 * loads kConfig before each of its tests, so every such test starts from the same seven variables.
 * Each parameterised suite runs one test body over a table of cases and names each generated test
 * after the case's name field. Levels turns a semicolon-separated meter value into numbers with
 * ParseNumber, so the meter test can check each channel.
 */
#include "device_model.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using devicesim::DeviceModel;
using devicesim::ParseNumber;
using devicesim::VariableSpec;

// Each line holds a name, an initial value (quoted for text, "" for none) and options. REVERSED
// gives its range high end first. VU_IN_PEAK names VU_IN through peak=, and that only loads
// because VU_IN is a vu variable defined on an earlier line.
const char kConfig[] =
    "# test device\n"
    "GAIN_IN 0.0 range=-24;12 step=0.5\n"
    "REVERSED 5 range=10;0\n"
    "XOVER_FREQ 1000 range=20;20000 step=1 logscale\n"
    "PRESET_NAME \"Talk Radio\"\n"
    "VU_IN \"\" range=-60;0 channels=2 dims=L;R vu\n"
    "VU_IN_PEAK \"\" range=-60;0 channels=2 peak=VU_IN\n"
    "TEMPERATURE 41.5 readonly poll\n";

class Model : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        // A failed load stops the test here and prints the loader's message, instead of failing
        // later on confusing expectations.
        ASSERT_TRUE(m_model.Load(kConfig, error)) << error;
    }
    DeviceModel m_model;
};

TEST(DeviceModelConfig, DemoConfigurationLoads)
{
    DeviceModel model;
    std::string error;
    ASSERT_TRUE(model.LoadFile(DEMO_CONFIG, error)) << error;
    // Only a lower bound is checked, so the demo file can gain variables without breaking this
    // test.
    EXPECT_GE(model.Names().size(), 10u);
}

struct BadConfigCase
{
    const char* name;
    const char* text;
    // The whole message is compared, so its wording, quoting and 1-based line number are all part
    // of what Load must produce.
    const char* error;
};

class BadConfig : public testing::TestWithParam<BadConfigCase>
{
};

TEST_P(BadConfig, NamesTheLineAndTheProblem)
{
    DeviceModel model;
    std::string error;
    EXPECT_FALSE(model.Load(GetParam().text, error));
    EXPECT_EQ(error, GetParam().error);
}

// The duplicate case shows that names are compared without regard to case, and the message spells
// the name as on the second line. The reversed range 20;10 still has 10 as its low end, so 5 is
// below it.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadConfig,
    testing::Values(
        BadConfigCase{"UnknownOption", "A 1\nB 2 color=red\n", "line 2: bad option 'color=red'"},
        BadConfigCase{"BadRange", "A 1 range=1\n", "line 1: bad option 'range=1'"},
        BadConfigCase{"RangeNotNumbers", "A 1 range=low;high\n", "line 1: bad option 'range=low;high'"},
        BadConfigCase{"Duplicate", "A 1\na 2\n", "line 2: variable a defined twice"},
        BadConfigCase{"OpenQuote", "A \"open\n", "line 1: unterminated quote"},
        BadConfigCase{"BadName", "A=B 1\n", "line 1: bad variable name 'A=B'"},
        BadConfigCase{"PeakWithoutMeter", "A 1\nP \"\" peak=A\n", "line 2: peak of A: no such vu variable before it"},
        BadConfigCase{"ZeroChannels", "A 1 channels=0\n", "line 1: bad option 'channels=0'"},
        // A numeric variable starts as a number inside its range.
        BadConfigCase{"InitialValueAboveRange", "MUTE 15 range=0;1\n",
                      "line 1: value 15 of MUTE is outside its range 0;1"},
        BadConfigCase{"InitialValueBelowReversedRange", "R 5 range=20;10\n",
                      "line 1: value 5 of R is outside its range 20;10"},
        BadConfigCase{"InitialValueNotANumber", "A 1\nF loud range=20;20000\n",
                      "line 2: value 'loud' of F is not a number"},
        BadConfigCase{"EmptyInitialValueWithRange", "F \"\" range=0;1\n", "line 1: value '' of F is not a number"}),
    [](const testing::TestParamInfo<BadConfigCase>& info) { return info.param.name; });

struct WriteCase
{
    const char* name;
    const char* variable;
    const char* value;
    DeviceModel::WriteResult result;
    // The value Write reports through its out-parameter; "untouched" means Write must not assign
    // it at all.
    const char* stored;
};

class Writes : public Model, public testing::WithParamInterface<WriteCase>
{
};

TEST_P(Writes, StoreClampOrRefuse)
{
    const WriteCase& c = GetParam();
    // Pre-filled so a refused write that leaves the out-parameter alone can be told from one that
    // clears it.
    std::string stored = "untouched";
    EXPECT_EQ(m_model.Write(c.variable, c.value, stored), c.result);
    EXPECT_EQ(stored, c.stored);
}

// Out-of-range numbers are clamped to the nearer end: 99 becomes 12 and -99 becomes -24. On
// REVERSED (10;0), 11 becomes 10, so the bounds are ordered before clamping. "3dB" is refused
// because the whole text must be a number. VU_IN is refused as ReadOnly although its line has no
// readonly option.
INSTANTIATE_TEST_SUITE_P(
    Cases, Writes,
    testing::Values(
        WriteCase{"InRange", "GAIN_IN", "3.5", DeviceModel::WriteResult::Stored, "3.5"},
        WriteCase{"AboveRange", "GAIN_IN", "99", DeviceModel::WriteResult::Stored, "12"},
        WriteCase{"BelowRange", "GAIN_IN", "-99", DeviceModel::WriteResult::Stored, "-24"},
        WriteCase{"ReversedRange", "REVERSED", "11", DeviceModel::WriteResult::Stored, "10"},
        WriteCase{"CaseOfNameIgnored", "gain_in", "1", DeviceModel::WriteResult::Stored, "1"},
        WriteCase{"NotANumber", "GAIN_IN", "loud", DeviceModel::WriteResult::NotANumber, "untouched"},
        WriteCase{"NumberWithTrailingText", "GAIN_IN", "3dB", DeviceModel::WriteResult::NotANumber, "untouched"},
        WriteCase{"Text", "PRESET_NAME", "Caf\xC3\xA9 = 100%", DeviceModel::WriteResult::Stored, "Caf\xC3\xA9 = 100%"},
        WriteCase{"ReadOnly", "TEMPERATURE", "1", DeviceModel::WriteResult::ReadOnly, "untouched"},
        WriteCase{"Meter", "VU_IN", "0;0", DeviceModel::WriteResult::ReadOnly, "untouched"},
        WriteCase{"Unknown", "NOPE", "1", DeviceModel::WriteResult::Unknown, "untouched"}),
    [](const testing::TestParamInfo<WriteCase>& info) { return info.param.name; });

TEST_F(Model, QueriesAnswerFromTheConfiguration)
{
    // Error answers start with '*'. A variable without a step or range gets an error, channels
    // defaults to 1, and logscale answers 1 or 0.
    const std::vector<std::tuple<const char*, const char*, const char*>> cases = {
        {"range", "GAIN_IN", "-24;12"},     {"range", "PRESET_NAME", "*no range for PRESET_NAME"},
        {"step", "GAIN_IN", "0.5"},         {"step", "PRESET_NAME", "*no step for PRESET_NAME"},
        {"logscale", "XOVER_FREQ", "1"},    {"logscale", "GAIN_IN", "0"},
        {"channels", "VU_IN", "2"},         {"channels", "GAIN_IN", "1"},
        {"dims", "VU_IN", "L;R"},           {"range", "nope", "*unknown nope"},
        {"range", "xover_freq", "20;20000"}};
    for (const auto& [kind, name, answer] : cases)
        EXPECT_EQ(m_model.Query(kind, name), answer) << kind << " " << name;
    // Four range queries were made, including the ones for PRESET_NAME and the unknown nope, so
    // QueryCount counts each call of a kind whatever the answer. It gives 0 for a kind never
    // asked.
    EXPECT_EQ(m_model.QueryCount("range"), 4) << "error answers count too";
    EXPECT_EQ(m_model.QueryCount("step"), 2);
    EXPECT_EQ(m_model.QueryCount("nothing"), 0);
}

TEST_F(Model, EveryChangeIsReportedOnce)
{
    std::vector<std::string> changes;
    // The returned id is what RemoveListener takes. Of the four changes below, only the first and
    // third reach the listener. Writing the same value again is not a change, and the last write
    // comes after removal. The name is reported as configured even when written in lower case.
    int id = m_model.AddListener(
        [&](const std::string& name, const std::string& value) { changes.push_back(name + "=" + value); });
    std::string stored;
    m_model.Write("gain_in", "2", stored);
    m_model.Write("GAIN_IN", "2", stored);  // no change
    m_model.Change("PRESET_NAME", "Music");
    m_model.RemoveListener(id);
    m_model.Write("GAIN_IN", "3", stored);
    EXPECT_EQ(changes, (std::vector<std::string>{"GAIN_IN=2", "PRESET_NAME=Music"}));
}

// Splits on ';'. The loop runs while start <= size, so the field after the last ';' is also taken.
// For "-12;-30", the first pass takes "-12" (end 3), the second takes "-30" (end 7), and start 8
// ends the loop.
std::vector<double> Levels(const std::string& text)
{
    std::vector<double> levels;
    std::size_t start = 0;
    for (std::size_t end; start <= text.size(); start = end + 1)
    {
        end = text.find(';', start);
        if (end == std::string::npos)
            end = text.size();
        double value = NAN;
        EXPECT_TRUE(ParseNumber(text.substr(start, end - start), value)) << text;
        levels.push_back(value);
    }
    return levels;
}

// Two hundred animation steps check that every level stays in -60..0, that a peak never sits below
// its level, and that a peak falls by at most 1.5 per step. moved proves that the peaks actually
// change at some point.
TEST_F(Model, MetersMoveWithinTheirRangeAndPeaksHoldThenFall)
{
    VariableSpec level, peak;
    // Both channels start at the bottom of VU_IN_PEAK's range, -60.
    std::vector<double> previousPeaks = {-60, -60};
    bool moved = false;
    for (int step = 0; step < 200; ++step)
    {
        m_model.AnimateMeters();
        ASSERT_TRUE(m_model.Find("VU_IN", level) && m_model.Find("VU_IN_PEAK", peak));
        std::vector<double> levels = Levels(level.value), peaks = Levels(peak.value);
        ASSERT_EQ(levels.size(), 2u);
        ASSERT_EQ(peaks.size(), 2u);
        for (std::size_t channel = 0; channel < 2; ++channel)
        {
            EXPECT_GE(levels[channel], -60.0);
            EXPECT_LE(levels[channel], 0.0);
            EXPECT_GE(peaks[channel], levels[channel]);
            // The 0.05 allows for rounding in the printed values. A previous peak of -10 allows no
            // less than -11.55 next.
            EXPECT_GE(peaks[channel], previousPeaks[channel] - 1.5 - 0.05);
            moved = moved || peaks[channel] != previousPeaks[channel];
        }
        previousPeaks = peaks;
    }
    EXPECT_TRUE(moved);
}
}  // namespace

TEST(DeviceModelConfig, ADirectoryIsNoConfiguration)
{
    DeviceModel model;
    std::string error;
    // The path names a directory, and the exact message shows that LoadFile rejects it by name
    // rather than reading it.
    EXPECT_FALSE(model.LoadFile("/", error));
    EXPECT_EQ(error, "cannot read /: it is a directory");
}
