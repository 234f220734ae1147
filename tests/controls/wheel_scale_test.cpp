// The thumb wheel's arithmetic without a window: what a drag or a turn writes for the device's answers.
#include "controls/wheel_scale.h"

#include <cmath>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace
{
// A wheel that has read its first value and then received the device's answers.
struct Answers
{
    // A device's answers for one variable: range text, log-scale text and step text. nullopt
    // stands for no answer and reaches SetDeviceAnswers as a null pointer.
    std::string range;
    std::optional<std::string> logScale;
    std::optional<std::string> step;
};

// Order matters here: the element's step is set first, the first ReadValue learns the format and
// decimal step from the value text, and only then do the device's answers arrive. The warn flag is
// ignored here.
CWheelScale Learned(const std::string& value, const Answers& answers, const char* givenStep = nullptr)
{
    CWheelScale scale;
    if (givenStep)
        scale.SetGivenStep(givenStep);
    scale.ReadValue(value);
    const wxString logScale = answers.logScale.value_or("");
    const wxString step = answers.step.value_or("");
    bool warn = false;
    // Optional answers become pointers to locals that live until the call returns.
    scale.SetDeviceAnswers(answers.range, answers.logScale ? &logScale : nullptr, answers.step ? &step : nullptr, warn);
    return scale;
}

struct WriteCase
{
    const char* name;
    Answers answers;
    const char* givenStep;  // the element's `step`, or null
    const char* value;      // the value text the wheel reads at the press
    // Signed count of whole steps a drag or turn asks for; the test names give 35 pixels as 3
    // steps.
    int steps;
    // True for a mouse-wheel turn, which must move the value even when the increment rounds to
    // nothing.
    bool atLeastOne;      // a mouse-wheel turn
    // Null when FormatValue is expected to refuse, as for a value that is not a finite number.
    const char* written;  // null: nothing is written
};

class WheelWrites : public testing::TestWithParam<WriteCase>
{
};

TEST_P(WheelWrites, WriteTheExpectedText)
{
    const WriteCase& c = GetParam();
    CWheelScale scale = Learned(c.value, c.answers, c.givenStep);
    // The value is read again as at a press; the format learned by Learned stays fixed.
    const double value = scale.ReadValue(c.value);
    // Fills in a step at the press when neither the element, the device nor the value supplied
    // one.
    scale.EnsureStep();
    wxString text;
    // NextValue moves from the press value by steps increments and clamps to the range;
    // FormatValue prints it with the learned format.
    const bool written = scale.FormatValue(scale.NextValue(value, c.steps, c.atLeastOne), text);
    if (!c.written)
    {
        EXPECT_FALSE(written) << c.name << ": " << text;
        return;
    }
    ASSERT_TRUE(written) << c.name;
    EXPECT_EQ(text.ToStdString(), c.written) << c.name;
}

// Increment 0.1: a hundredth of the span 10 is ten steps of 0.01. So 5.00 dragged 3 steps gives
// 5.30, and 9.90 dragged 30 steps gives 12.90, clamped to 10.00.
const Answers kLinear{"0;10", "0", "0.01"};
// Three decades, so one increment multiplies by 10^0.03 ≈ 1.0715. A turn from 10 gives 10.7,
// rounded to step 1 as 11; a turn down gives 9.33, so 9.
const Answers kLog{"1;1000", "1", "1"};

INSTANTIATE_TEST_SUITE_P(
    Wheel, WheelWrites,
    testing::Values(
        WriteCase{"35 pixels right from 5.00", kLinear, nullptr, "5.00", 3, false, "5.30"},
        WriteCase{"35 pixels left from 5.00", kLinear, nullptr, "5.00", -3, false, "4.70"},
        WriteCase{"a turn toward the user", kLinear, nullptr, "5.00", -1, true, "4.90"},
        WriteCase{"a log turn from 10 rounds to the step", kLog, nullptr, "10", 1, true, "11"},
        WriteCase{"a log turn down from 10", kLog, nullptr, "10", -1, true, "9"},
        WriteCase{"a drag past the end writes the maximum", kLinear, nullptr, "9.90", 30, false, "10.00"},
        WriteCase{"a drag past the start writes the minimum", kLinear, nullptr, "0.20", -30, false, "0.00"},
        WriteCase{
            "a reversed range lowers the value to the right", {"10;0", "0", "0.01"}, nullptr, "5.00", 3, false, "4.70"},
        WriteCase{"a reversed range clamps into its ends", {"10;0", "0", "0.01"}, nullptr, "1.00", 30, false, "0.00"},
        WriteCase{
            "a reversed log range lowers the value to the right", {"1000;1", "1", "1"}, nullptr, "10", 1, true, "9"},
        WriteCase{"a log wheel at 0 turns to the step", kLog, nullptr, "0", 1, true, "1"},
        WriteCase{"a log wheel at 0 dragged is clamped to the minimum", kLog, nullptr, "0", 3, false, "1"},
        WriteCase{"a log scale over a range from 0 stays linear", {"0;100", "1", "1"}, nullptr, "50", 3, false, "53"},
        WriteCase{"the element's step overrides the device's", kLinear, "0.5", "5.00", 1, false, "5.50"},
        WriteCase{"step 0 of the element leaves the device's", {"0;10", "0", "0.5"}, "0", "5.00", 1, false, "5.50"},
        WriteCase{"step -1 of the element leaves the device's", {"0;10", "0", "0.5"}, "-1", "5.00", 1, false, "5.50"},
        WriteCase{"step nan of the element leaves the device's", {"0;10", "0", "0.5"}, "nan", "5.00", 1, false, "5.50"},
        WriteCase{"device step 0 leaves the decimals' step", {"0;10", "0", "0"}, nullptr, "5.00", 3, false, "5.30"},
        WriteCase{"device step nan leaves the decimals' step", {"0;10", "0", "nan"}, nullptr, "5.00", 3, false, "5.30"},
        WriteCase{"an empty range is unreadable: no clamp, no movement",
                  {"", "0", "0.01"},
                  nullptr,
                  "5.00",
                  3,
                  false,
                  "5.00"},
        WriteCase{"a range of letters is unreadable", {"abc", "0", "0.01"}, nullptr, "12.00", 3, false, "12.00"},
        WriteCase{"a range of one number is unreadable", {"5", "0", "0.01"}, nullptr, "12.00", 3, false, "12.00"},
        WriteCase{"a range with a nan end is unreadable", {"nan;10", "0", "0.01"}, nullptr, "12.00", 3, false, "12.00"},
        WriteCase{"a fixed link's answers: no range, no log", {"", "none", std::nullopt}, nullptr, "7", 1, true, "7"},
        WriteCase{"a value with a unit keeps its decimals", {"-24;12", "0", "0.5"}, nullptr, "0.5 dB", 1, false, "1.0"},
        WriteCase{"a value text that is not a number writes nothing", kLinear, nullptr, "abc", 1, true, nullptr},
        WriteCase{"a value nan writes nothing", kLinear, nullptr, "nan", 1, true, nullptr},
        WriteCase{"a value inf writes nothing", kLinear, nullptr, "inf", 1, false, nullptr}),
    [](const testing::TestParamInfo<WriteCase>& info) { return "case" + std::to_string(info.index); });

// The format keeps as many decimals as the first value shows, and the step is one unit in the last
// of them. A dot without digits on both sides counts as no decimals; a later value never relearns
// the format.
TEST(WheelScale, FormatAndStepComeFromTheFirstValue)
{
    const struct
    {
        const char* text;
        const char* format;
        double step;
    } cases[] = {{"5.00", "%.2f", 0.01},    {"10", "%.0f", 1}, {"0.5 dB", "%.1f", 0.1},
                 {"-3.250", "%.3f", 0.001}, {".5", "%.0f", 1}, {"7.", "%.0f", 1}};
    for (const auto& c : cases)
    {
        CWheelScale scale;
        scale.ReadValue(c.text);
        EXPECT_EQ(scale.GetFormat(), c.format) << c.text;
        EXPECT_DOUBLE_EQ(scale.GetStep(), c.step) << c.text;
        scale.ReadValue("1.23456");
        EXPECT_EQ(scale.GetFormat(), c.format) << "learned once: " << c.text;
    }
}

TEST(WheelScale, AValueThatIsNoNumberLeavesTheFormatToTheNextOne)
{
    CWheelScale scale;
    // A non-number returns NaN and leaves the format empty, so the next numeric value still sets
    // it.
    EXPECT_TRUE(std::isnan(scale.ReadValue("off")));
    EXPECT_EQ(scale.GetFormat(), "");
    EXPECT_DOUBLE_EQ(scale.ReadValue("2.5"), 2.5);
    EXPECT_EQ(scale.GetFormat(), "%.1f");
}

// Increment = a hundredth of the span, rounded to whole steps, at least one step, signed like the
// range. For 0;10 with step 0.03, 0.1 / 0.03 = 3.33 rounds to 3 steps, giving 0.09. For 0;1 with
// step 0.5, 0.01 is less than a step, so one step of 0.5 is used.
TEST(WheelScale, IncrementIsAHundredthOfTheRangeInWholeSteps)
{
    const struct
    {
        Answers answers;
        double increment;
    } cases[] = {{{"0;10", "0", "0.01"}, 0.1},
                 {{"0;10", "0", "0.03"}, 0.09},
                 {{"0;1", "0", "0.5"}, 0.5},
                 {{"10;0", "0", "0.01"}, -0.1},
                 {{"-24;12", "0", "0.5"}, 0.5},
                 {{"1;1000", "1", "1"}, std::pow(10.0, 0.03)},
                 {{"1000;1", "1", "1"}, std::pow(10.0, -0.03)}};
    for (const auto& c : cases)
    {
        const CWheelScale scale = Learned("1", c.answers);
        EXPECT_NEAR(scale.GetIncrement(), c.increment, 1e-12) << c.answers.range;
    }
}

// Log scale needs both range ends above zero; a request over a range reaching 0 or below falls
// back to linear and sets warn. Of these texts only "0" turns log off without a warning.
TEST(WheelScale, LogScaleNeedsBothEndsAboveZeroAndWarnsOnce)
{
    const struct
    {
        const char* range;
        const char* logScale;
        bool log;
        bool warn;
    } cases[] = {{"1;1000", "1", true, false},
                 {"0;1000", "1", false, true},
                 {"-5;10", "yes", false, true},
                 {"1;1000", "0", false, false},
                 {"1;1000", "none", true, false}};
    for (const auto& c : cases)
    {
        CWheelScale scale;
        const wxString logScale = c.logScale;
        bool warn = false;
        // Every range here is readable, so SetDeviceAnswers reports success even when log scale is
        // refused.
        ASSERT_TRUE(scale.SetDeviceAnswers(c.range, &logScale, nullptr, warn));
        EXPECT_EQ(scale.IsLogScale(), c.log) << c.range << " " << c.logScale;
        EXPECT_EQ(warn, c.warn) << c.range << " " << c.logScale;
    }
}

// Fraction is the value's position between the range ends, clamped to 0..1: 2.5 on 10;0 gives
// 0.75, and 10 on log 1;1000 gives log10(10) / 3. Equal ends, an unreadable range or a NaN value
// report no fraction.
TEST(WheelScale, SliderFractionStaysWithinTheBand)
{
    const struct
    {
        Answers answers;
        double value;
        bool shown;
        double fraction;
    } cases[] = {{{"0;10", "0", "1"}, 5, true, 0.5},        {{"0;10", "0", "1"}, 15, true, 1},
                 {{"0;10", "0", "1"}, -3, true, 0},         {{"10;0", "0", "1"}, 2.5, true, 0.75},
                 {{"1;1000", "1", "1"}, 10, true, 1.0 / 3}, {{"1;1000", "1", "1"}, 0, true, 0},
                 {{"5;5", "0", "1"}, 5, false, 0},          {{"abc", "0", "1"}, 5, false, 0},
                 {{"0;10", "0", "1"}, NAN, false, 0}};
    for (const auto& c : cases)
    {
        const CWheelScale scale = Learned("1", c.answers);
        // Sentinel value; it is only checked when a fraction is reported.
        double fraction = -1;
        EXPECT_EQ(scale.Fraction(c.value, fraction), c.shown) << c.answers.range << " " << c.value;
        if (c.shown)
        {
            EXPECT_NEAR(fraction, c.fraction, 1e-12) << c.answers.range << " " << c.value;
        }
    }
}

TEST(WheelScale, NoStepAtAllFallsBackAtThePress)
{
    CWheelScale scale;
    bool warn = false;
    // No log-scale and no step answer, and no value read, so no decimals are known either.
    ASSERT_TRUE(scale.SetDeviceAnswers("0;1", nullptr, nullptr, warn));
    EXPECT_DOUBLE_EQ(scale.GetIncrement(), 0.01);  // no step: a plain hundredth
    scale.EnsureStep();
    EXPECT_DOUBLE_EQ(scale.GetStep(), 0.01);
}
}  // namespace
