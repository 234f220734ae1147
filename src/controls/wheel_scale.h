#pragma once
// CWheelScale: the arithmetic of a thumb wheel, apart from its window. It learns the number format and the step
// from the first value text, takes the variable's range, scale and step from the device's answers, and computes
// the value a drag or a mouse-wheel turn leads to, the value clamped into the range, the text to write and the
// fraction of the range a value covers (the slider).
//
// Device texts are checked before they are used: a range is two finite numbers, else it stays unreadable; a log
// scale needs both ends above 0, else the scale stays linear; a step that is not a finite number above 0 counts as
// not given. Nothing here ever gives a text for a value that is not a finite number.
//
// Thread contract: a plain value; its owner uses it on one thread (the wheel's GUI thread).
#include <wx/string.h>

class CWheelScale
{
public:
    // Steps over the whole range.
    static constexpr int kStepsPerRange = 100;
    // The most decimals a format takes from a value text.
    static constexpr int kMostDecimals = 15;

    // The leading number of a text ("0.5 dB" gives 0.5); not a number when the text does not start with a finite
    // number.
    static double ParseLeadingNumber(const wxString& text);
    // The number of digits after the point of a value text of the form integer, point, digits ("5.00" gives 2);
    // 0 for any other text.
    static int CountDecimals(const wxString& text);

    // The element's `step`: a finite number above 0 is given, anything else leaves the step to the device or the
    // decimals of the first value.
    void SetGivenStep(const wxString& text);
    bool IsStepGiven() const { return m_stepGiven; }

    // Converts a value text read from the links. The first number read fixes the format and, when the step is
    // still unknown, makes it 10 to the power of minus its decimals. Not a number when the text is none.
    double ReadValue(const wxString& text);

    // The device's answers about the variable. A range not of two finite numbers leaves the range unreadable and
    // gives false; the log scale and the step are taken only with a readable range. `logScale` and `step` may be
    // null when the device did not answer them. warnLinearLog is set when the device asked for a log scale that
    // the range cannot carry (an end at or below 0).
    bool SetDeviceAnswers(const wxString& range, const wxString* logScale, const wxString* step, bool& warnLinearLog);

    bool HasRange() const { return m_hasRange; }
    bool IsLogScale() const { return m_logScale; }
    double GetMinimum() const { return m_minimum; }
    double GetMaximum() const { return m_maximum; }
    double GetStep() const { return m_step; }
    double GetIncrement() const { return m_increment; }
    const wxString& GetFormat() const { return m_format; }

    // A press or a turn on a wheel that still has no step: the step becomes 0.01.
    void EnsureStep();

    // The value n steps from value; with atLeastOne a log-scale step that rounds back to the value moves by one
    // step instead.
    double NextValue(double value, int steps, bool atLeastOne) const;
    // The value kept inside the range (unchanged without a range).
    double Clamp(double value) const;
    // The text written for a value: clamped and formatted. False (and no text) when the value is not a finite
    // number or no format is known yet.
    bool FormatValue(double value, wxString& text) const;
    // The part of the range below the value, between 0 and 1; false when there is nothing to show (no range, an
    // empty range, a value that is not a finite number).
    bool Fraction(double value, double& fraction) const;

private:
    static bool IsUsableStep(double step);
    void UpdateIncrement();
    double RoundToStep(double value) const;

    double m_step = 0;
    bool m_stepGiven = false;
    wxString m_format;
    bool m_hasRange = false;
    double m_minimum = 0;
    double m_maximum = 0;
    bool m_logScale = false;
    double m_logMinimum = 0;
    double m_logMaximum = 1.0;
    double m_increment = 0;
};
