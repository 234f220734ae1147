/*
 * Turns device texts into pixel heights. The range text sets a minimum and a maximum. Each value
 * line is split into channel parts, and every finite part is scaled into 0..height. Heights are
 * non-zero only once a range with distinct ends is set. Lose resets the levels, the peaks and the
 * range together.
 */
#include "controls/vu_meter.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include <wx/log.h>
#include <wx/tokenzr.h>

bool CVuMeter::ParseFinite(const wxString& text, double& number)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    const char* start = utf8.data();
    // Leading blanks are skipped, and an empty or blank text fails rather than parsing as 0.
    while (*start == ' ' || *start == '\t')
        ++start;
    if (*start == '\0')
        return false;
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(start, &end);
    // Trailing blanks are allowed; any other leftover character, or an infinite or NaN result,
    // rejects the whole text.
    while (*end == ' ' || *end == '\t')
        ++end;
    if (*end != '\0' || !std::isfinite(value))
        return false;
    number = value;
    return true;
}

void CVuMeter::SetRangeText(const wxString& text)
{
    double minimum = 0;
    double maximum = 0;
    // Without a ';' both ends stay 0, an empty range that makes every height 0; a bad part counts
    // as 0, e.g. "x;10" gives 0..10.
    const int separator = text.Find(';');
    if (separator != wxNOT_FOUND)
    {
        ParseFinite(text.Left(separator), minimum);
        ParseFinite(text.Mid(separator + 1), maximum);
    }
    SetRange(minimum, maximum);
}

void CVuMeter::SetRange(double minimum, double maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
    m_hasRange = true;
}

void CVuMeter::SetValue(const wxString& text, int height)
{
    const int lineBreak = text.Find('\n');
    SetLine(lineBreak == wxNOT_FOUND ? text : text.Left(lineBreak), height, m_levels);
    if (lineBreak == wxNOT_FOUND)
        m_peaks.clear();
    else
        SetLine(text.Mid(lineBreak + 1).BeforeFirst('\n'), height, m_peaks);
}

void CVuMeter::Lose()
{
    m_levels.clear();
    m_peaks.clear();
    m_hasRange = false;
    m_minimum = m_maximum = 0;
}

void CVuMeter::SetLine(const wxString& line, int height, std::vector<int>& heights)
{
    wxArrayString parts = wxStringTokenize(line, ";:", wxTOKEN_RET_EMPTY_ALL);
    // Tokenizing an empty line yields one empty part; clearing it makes an empty line mean zero
    // channels.
    if (line.empty())
        parts.clear();
    if (parts.size() > static_cast<size_t>(kMaxChannels))
    {
        if (!m_warnedChannels)
            wxLogWarning("VU value with %zu channels: only the first %d are shown", parts.size(), kMaxChannels);
        m_warnedChannels = true;
        parts.resize(kMaxChannels);
    }
    // Heights reset to 0 only when the channel count changes; otherwise a part that fails to parse
    // keeps its old height.
    if (parts.size() != heights.size())
        heights.assign(parts.size(), 0);
    for (size_t i = 0; i < parts.size(); ++i)
    {
        double value;
        if (ParseFinite(parts[i], value))
            heights[i] = HeightOf(value, height);
    }
}

// Clamped into the range whichever way round it is given; an empty range (or none yet) gives 0.
int CVuMeter::HeightOf(double value, int height) const
{
    // Equal ends, including the 0..0 before any range is known, would divide by zero.
    if (m_maximum == m_minimum)
        return 0;
    const double low = std::min(m_minimum, m_maximum);
    const double high = std::max(m_minimum, m_maximum);
    const double clamped = std::clamp(value, low, high);
    // The scale keeps the range's own sign, so a reversed range works: min 0, max 100, height 50
    // and value 30 give floor(15.5) = 15; min 100, max 0 and value 30 give floor(-0.5 * -70 + 0.5)
    // = 35.
    return static_cast<int>(std::floor(height / (m_maximum - m_minimum) * (clamped - m_minimum) + 0.5));
}
