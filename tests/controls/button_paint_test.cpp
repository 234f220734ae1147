// What a button paints in each of its looks: the state's background, the state's label colour, and the error
// overlay only while inactive. Painted into a memory bitmap by the same steps as on screen; no text is drawn.
#include <gtest/gtest.h>
#include <wx/dcmemory.h>

#include "button_window_fixture.h"

namespace
{
using buttontest::ButtonWindowTest;
using buttontest::kButtonSize;
using buttontest::kMiddle;
using S = CButtonDrawState;

const char kToggle[] = "<button><link host='A' variable='STATE' value='1' valueoff='0'/></button>";

// The hover look names a green font and no hover-select background, which falls back to the hover one.
class ButtonPaint : public ButtonWindowTest
{
protected:
    ButtonPaint()
        : ButtonWindowTest("<button background='key' background-select='lit' background-hover='rim' font-hover='c'/>")
    {
    }

    struct Painted
    {
        wxString middle;  // colour at the middle of the body
        wxString text;    // text colour the label would be drawn in
    };

    Painted Paint(CButton* button)
    {
        wxBitmap bitmap(kButtonSize);
        wxMemoryDC dc(bitmap);
        button->PaintTo(dc);
        button->SelectLabelFont(dc);
        const wxString text = dc.GetTextForeground().GetAsString(wxC2S_HTML_SYNTAX);
        dc.SelectObject(wxNullBitmap);
        const wxImage image = bitmap.ConvertToImage();
        const wxColour middle(image.GetRed(kMiddle.x, kMiddle.y), image.GetGreen(kMiddle.x, kMiddle.y),
                              image.GetBlue(kMiddle.x, kMiddle.y));
        return {middle.GetAsString(wxC2S_HTML_SYNTAX), text};
    }
    CButton* Linked(bool selected)
    {
        SetDeviceValue("STATE", selected ? "1" : "0");
        CButton* button = Make(kToggle);
        EXPECT_TRUE(PumpUntil([&] {
            return button->IsSelected() == selected && button->GetDrawState() == (selected ? S::SELECT : S::NORMAL);
        })) << m_log.Dump();
        return button;
    }
};

TEST_F(ButtonPaint, InactiveShowsTheBaseLookUnderTheErrorOverlay)
{
    CButton* button = Make(kToggle);  // the host is not started: the link has no value
    ASSERT_EQ(button->GetDrawState(), S::INACTIVE);
    const Painted painted = Paint(button);
    EXPECT_EQ(painted.middle, "#FF0000");
    EXPECT_EQ(painted.text, "#000000");
}

TEST_F(ButtonPaint, EachLookPaintsItsBackgroundAndLabelColour)
{
    struct Case
    {
        bool selected;
        bool hover;
        bool press;
        S::State state;
        const char* middle;
        const char* text;
    };
    const Case cases[] = {
        {false, false, false, S::NORMAL, "#808080", "#000000"},
        {false, true, false, S::HOVER, "#00FFFF", "#00FF00"},
        {false, true, true, S::SELECT, "#FFFF00", "#000000"},
        {true, false, false, S::SELECT, "#FFFF00", "#000000"},
        {true, true, false, S::HOVER_SELECT, "#00FFFF", "#00FF00"},
    };
    Connect();
    for (const Case& c : cases)
    {
        CButton* button = Linked(c.selected);
        if (c.hover)
            Enter(button, kMiddle);
        if (c.press)
            Down(button, kMiddle);
        ASSERT_EQ(button->GetDrawState(), c.state) << c.middle;
        const Painted painted = Paint(button);
        EXPECT_EQ(painted.middle, c.middle) << "state " << c.state;
        EXPECT_EQ(painted.text, c.text) << "state " << c.state;
        if (c.press)
            Up(button, kMiddle);
        button->Destroy();
    }
}
}  // namespace
