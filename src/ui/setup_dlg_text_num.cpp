/*
 * Implements the setup value fields. The constructor clamps the value and shows it. Increment and
 * Decrement step the value within its range and refresh the text through the virtual UpdateText,
 * which CSetupTimeOff overrides to show "Off" at 0.
 */
#include "ui/setup_dlg_text_num.h"

#include <algorithm>

CSetupDlgTextNum::CSetupDlgTextNum(const wxXmlNode* element, const wxRect& rect, int value, int minimum, int maximum,
                                   int step, const wxString& format)
    : CTextDialog(element, wxString(), Centre, false, rect.x, rect.y, rect.width, rect.height),
      m_value(std::max(std::min(value, maximum), minimum)),
      m_minimum(minimum),
      m_maximum(maximum),
      m_step(step),
      m_format(format)
{
    // A derived field shows itself its own way once it is complete (UpdateText is virtual).
    SetText(wxString::Format(m_format, m_value));
}

CSetupDlgTextNum::~CSetupDlgTextNum() = default;

void CSetupDlgTextNum::Increment()
{
    // Stepping stops at the bound rather than wrapping: at 500 with step 100, "+" leaves 500.
    m_value = std::min(m_value + m_step, m_maximum);
    UpdateText();
}

void CSetupDlgTextNum::Decrement()
{
    m_value = std::max(m_value - m_step, m_minimum);
    UpdateText();
}

void CSetupDlgTextNum::UpdateText()
{
    SetText(wxString::Format(m_format, m_value));
}

CSetupTimeOff::CSetupTimeOff(const wxXmlNode* element, const wxRect& rect, int value, int maximum, int step,
                             const wxString& format)
    : CSetupDlgTextNum(element, rect, value, 0, maximum, step, format)
{
    // The base constructor wrote the plain number, so a value of 0 would read "0 m" until this
    // call replaces it with "Off".
    UpdateText();
}

void CSetupTimeOff::UpdateText()
{
    if (m_value == m_minimum)
        SetText("Off");
    else
        CSetupDlgTextNum::UpdateText();
}
