/*
 * Holds a thumb wheel's number arithmetic. ReadValue fixes the output format and a default step
 * from the first value text. SetDeviceAnswers adds the range, the log scale and the device step.
 * Every change to the range or step recomputes m_increment, which NextValue, Clamp, FormatValue
 * and Fraction then use.
 */
#include "controls/wheel_scale.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include <wx/arrstr.h>
#include <wx/crt.h>
#include <wx/tokenzr.h>

namespace
{
const double kNotANumber = std::numeric_limits<double>::quiet_NaN();
const double kFallbackStep = 0.01;

// A whole text that is one finite number, blanks around it allowed.
bool ParseWholeNumber(const wxString& text, double& value)
{
    wxString trimmed = text;
    trimmed.Trim(true).Trim(false);
    return !trimmed.empty() && trimmed.ToCDouble(&value) && std::isfinite(value);
}
}  // namespace

double CWheelScale::ParseLeadingNumber(const wxString& text)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    const char* begin = utf8.data();
    char* end = nullptr;
    const double value = std::strtod(begin, &end);
    if (end == begin || !std::isfinite(value))
        return kNotANumber;
    return value;
}

int CWheelScale::CountDecimals(const wxString& text)
{
    size_t at = 0;
    // For "-12.345 V": the sign is skipped, the digits before the point are read, then 3 digits
    // after it are counted. For ".5" the result is 0, because no digit comes before the point.
    while (at < text.length() && wxIsspace(text[at]))
        ++at;
    if (at < text.length() && (text[at] == '-' || text[at] == '+'))
        ++at;
    const size_t digitsStart = at;
    while (at < text.length() && wxIsdigit(text[at]))
        ++at;
    if (at == digitsStart || at >= text.length() || text[at] != '.')
        return 0;
    int count = 0;
    for (++at; at < text.length() && wxIsdigit(text[at]); ++at)
        ++count;
    return std::min(count, kMostDecimals);
}

bool CWheelScale::IsUsableStep(double step)
{
    return std::isfinite(step) && step > 0;
}

void CWheelScale::SetGivenStep(const wxString& text)
{
    double step = 0;
    m_stepGiven = ParseWholeNumber(text, step) && IsUsableStep(step);
    m_step = m_stepGiven ? step : 0;
    UpdateIncrement();
}

double CWheelScale::ReadValue(const wxString& text)
{
    const double value = ParseLeadingNumber(text);
    // Only the first readable value sets the format. For "5.00" the format becomes "%.2f" and,
    // when there is no step yet, the step becomes 0.01.
    if (std::isnan(value) || !m_format.empty())
        return value;
    const int decimals = CountDecimals(text);
    m_format = wxString::Format("%%.%df", decimals);
    if (!IsUsableStep(m_step))
    {
        m_step = std::pow(10.0, -decimals);
        UpdateIncrement();
    }
    return value;
}

bool CWheelScale::SetDeviceAnswers(const wxString& range, const wxString* logScale, const wxString* step,
                                   bool& warnLinearLog)
{
    warnLinearLog = false;
    // Empty tokens are kept, so "1;" gives two ends and fails on the empty one. "1;2;3" fails on
    // its count.
    const wxArrayString ends = wxStringTokenize(range, ";", wxTOKEN_RET_EMPTY_ALL);
    double minimum = 0, maximum = 0;
    if (ends.size() != 2 || !ParseWholeNumber(ends[0], minimum) || !ParseWholeNumber(ends[1], maximum))
        return false;
    m_hasRange = true;
    m_minimum = minimum;
    m_maximum = maximum;
    // Any answer other than "0" (in any case) asks for a log scale.
    const bool logAsked = logScale && logScale->CmpNoCase("0") != 0;
    m_logScale = logAsked && minimum > 0 && maximum > 0;
    warnLinearLog = logAsked && !m_logScale;
    if (m_logScale)
    {
        m_logMinimum = std::log(minimum);
        m_logMaximum = std::log(maximum);
    }
    double deviceStep = 0;
    // A step from the element's `step` keeps priority over the device's step.
    if (!m_stepGiven && step && ParseWholeNumber(*step, deviceStep) && IsUsableStep(deviceStep))
        m_step = deviceStep;
    UpdateIncrement();
    return true;
}

void CWheelScale::EnsureStep()
{
    if (IsUsableStep(m_step))
        return;
    m_step = kFallbackStep;
    UpdateIncrement();
}

// A reversed range (minimum above maximum) gives a negative increment or a factor below 1 alike, so that a drag to
// the right always moves from the minimum toward the maximum.
void CWheelScale::UpdateIncrement()
{
    if (!m_hasRange)
    {
        m_increment = 0;
        return;
    }
    if (m_logScale)
    {
        // On a log scale the increment is a factor: for a range of 1 to 1000 it is exp(ln 1000 /
        // 100), about 1.0715 per step.
        m_increment = std::exp((m_logMaximum - m_logMinimum) / kStepsPerRange);
        return;
    }
    // Rounds a hundredth of the range to a whole number of steps, but never below one step. For a
    // range of 0 to 250 with step 1: the share is 2.5, rounded to 3. With step 10 the rounded
    // share is 0, so the increment becomes 10.
    const double share = std::fabs(m_maximum - m_minimum) / kStepsPerRange;
    double increment = share;
    if (IsUsableStep(m_step))
        increment = std::max(m_step, std::floor(share / m_step + 0.5) * m_step);
    m_increment = m_minimum > m_maximum ? -increment : increment;
}

double CWheelScale::RoundToStep(double value) const
{
    if (!IsUsableStep(m_step))
        return value;
    // Rounds half away from zero on both sides of 0.
    const double sign = value < 0 ? -1.0 : 1.0;
    return sign * std::floor(std::fabs(value / m_step) + 0.5) * m_step;
}

double CWheelScale::NextValue(double value, int steps, bool atLeastOne) const
{
    if (steps == 0)
        return value;
    if (!m_logScale)
        return value + steps * m_increment;
    const double next = RoundToStep(value * std::pow(m_increment, steps));
    // With a factor of about 1.07 and step 1, a value of 1 rounds back to 1. With atLeastOne set
    // it moves to 2 instead.
    if (!atLeastOne || next != value || !IsUsableStep(m_step))
        return next;
    return steps > 0 ? value + m_step : value - m_step;
}

double CWheelScale::Clamp(double value) const
{
    if (!m_hasRange || std::isnan(value))
        return value;
    return std::clamp(value, std::min(m_minimum, m_maximum), std::max(m_minimum, m_maximum));
}

bool CWheelScale::FormatValue(double value, wxString& text) const
{
    if (!std::isfinite(value) || m_format.empty())
        return false;
    text = wxString::Format(m_format, Clamp(value));
    return true;
}

bool CWheelScale::Fraction(double value, double& fraction) const
{
    if (!m_hasRange || m_minimum == m_maximum || !std::isfinite(value))
        return false;
    if (m_logScale)
        fraction = value > 0 ? (std::log(value) - m_logMinimum) / (m_logMaximum - m_logMinimum) : 0;
    else
        fraction = (value - m_minimum) / (m_maximum - m_minimum);
    // Values outside the range pin the slider to one end.
    fraction = std::clamp(fraction, 0.0, 1.0);
    return true;
}
