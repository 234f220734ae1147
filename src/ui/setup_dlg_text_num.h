#pragma once
// The value fields of the setup dialog. CSetupDlgTextNum shows a whole number kept between a minimum and a
// maximum and changed by a step; CSetupTimeOff is the same with "Off" in place of its minimum (0), for the delays
// that can be turned off. GUI thread only.
#include "ui/text_dialog.h"

class CSetupDlgTextNum : public CTextDialog
{
public:
    // The value is brought into [minimum, maximum] (down to the maximum first, then up to the minimum). `format`
    // has one %d for the value.
    CSetupDlgTextNum(const wxXmlNode* element, const wxRect& rect, int value, int minimum, int maximum, int step,
                     const wxString& format);
    ~CSetupDlgTextNum() override;

    virtual void Increment();
    virtual void Decrement();
    virtual void UpdateText();

    int GetValue() const { return m_value; }

protected:
    int m_value;
    int m_minimum;
    int m_maximum;
    int m_step;
    wxString m_format;
};

class CSetupTimeOff : public CSetupDlgTextNum
{
public:
    CSetupTimeOff(const wxXmlNode* element, const wxRect& rect, int value, int maximum, int step,
                  const wxString& format);
    void UpdateText() override;
};
