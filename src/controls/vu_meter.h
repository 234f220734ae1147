#pragma once
// CVuMeter: the arithmetic of a VU-meter info, without a window. A value text holds the levels on its first line
// and the peaks on its second, each a list of numbers separated by ";" or ":"; the meter turns them into bar and
// peak heights in pixels for a bar band of a given height, within the device's value range.
//
// Until the range is known it is 0..0, which gives every level 0 (nothing drawn). Only finite numbers count as
// values: a part that is not one keeps its channel's previous height. A value has at most kMaxChannels channels;
// the parts beyond are ignored, with one warning for the meter's life.
//
// Not thread-safe: its owner guards it.
#include <vector>

#include <wx/string.h>

class CVuMeter
{
public:
    static constexpr int kMaxChannels = 64;

    // Two numbers separated by ";"; a part that is not a finite number counts as 0.
    void SetRangeText(const wxString& text);
    void SetRange(double minimum, double maximum);
    bool HasRange() const { return m_hasRange; }
    double GetMinimum() const { return m_minimum; }
    double GetMaximum() const { return m_maximum; }

    // Takes a value text for a bar band `height` pixels high. The level count follows the number of parts of the
    // first line; without a second line there are no peaks.
    void SetValue(const wxString& text, int height);
    // The value is lost: no levels, no peaks, and the range is asked again.
    void Lose();

    const std::vector<int>& GetLevels() const { return m_levels; }
    const std::vector<int>& GetPeaks() const { return m_peaks; }
    // Peaks have a column only where there is a level.
    size_t GetShownPeakCount() const { return m_peaks.size() < m_levels.size() ? m_peaks.size() : m_levels.size(); }

    // A whole text as a finite number, point as separator, surrounding blanks allowed.
    static bool ParseFinite(const wxString& text, double& number);

private:
    void SetLine(const wxString& line, int height, std::vector<int>& heights);
    int HeightOf(double value, int height) const;

    bool m_hasRange = false;
    double m_minimum = 0;
    double m_maximum = 0;
    std::vector<int> m_levels;
    std::vector<int> m_peaks;
    bool m_warnedChannels = false;
};
