// The status field: where its lines go, which lines fit, and its error overlay following a real device.
#include <string>

#include <gtest/gtest.h>
#include <wx/dcmemory.h>

#include "control_fixture.h"
#include "controls/base_ctrl.h"
#include "device_server.h"
#include "links/host_list.h"
#include "links_fixture.h"
#include "support/wait_until.h"

namespace controltest
{
namespace
{
using themetest::PixelAt;

// The rows and columns where the painted status differs from its empty self (text pixels).
struct Ink
{
    int left = -1, top = -1, bottom = -1;  // bottom: last row with ink; -1 when there is none
};

// Pixels of a status that are neither its border (with the box background) nor the window background behind it.
template <typename Behind>
Ink InkOf(const wxImage& text, bool box, Behind behind)
{
    const int w = text.GetWidth();
    const int h = text.GetHeight();
    Ink ink;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const bool content =
                x >= kBoxLeft && x < w - kBoxRight && y >= kTitleHeight + kBoxTop && y < h - kBoxBottom;
            const Px empty = box && y >= kTitleHeight && !content ? kBorder : behind(x, y);
            if (PixelAt(text, x, y) == empty)
                continue;
            if (ink.left < 0 || x < ink.left)
                ink.left = x;
            if (ink.top < 0)
                ink.top = y;
            ink.bottom = y;
        }
    return ink;
}

int LineHeight()
{
    wxMemoryDC dc;
    dc.SetFont(*wxNORMAL_FONT);
    return dc.GetTextExtent("Ag").y;
}

class StatusTest : public ControlsTest
{
protected:
    // A status of the given size showing a fixed value: where its text is painted.
    Ink InkOfValue(const std::string& value, int width, int height, bool box = true)
    {
        LoadTheme(box ? kStandardEntries : "<panel/><lock/><error/><group height='8'/><status/>");
        LoadPanel("<panel name='p' col='1' row='1' colwidth='" + std::to_string(width) + "' rowheight='" +
                  std::to_string(height) + "'><row><status><link type='fixed' value='" + value +
                  "'/></status></row></panel>");
        CBaseCtrl& control = *ControlAt(0, 0);
        return InkOf(Paint(control), box, [&](int x, int y) { return BehindControl(control, x, y); });
    }
};

TEST_F(StatusTest, TextStartsRightOfBothBorderWidths)
{
    const Ink ink = InkOfValue("H", 120, 60);
    // Left border 4 and right border 6: the text starts at 11 (plus the glyph's own bearing).
    EXPECT_GE(ink.left, kBoxLeft + kBoxRight + 1);
    EXPECT_LE(ink.left, kBoxLeft + kBoxRight + 3);
    EXPECT_GE(ink.top, kTitleHeight + kBoxTop);
}

TEST_F(StatusTest, OnlyWholeLinesAreDrawn)
{
    const int line = LineHeight();
    const int top = kTitleHeight + kBoxTop;
    // Room for two lines and a half below the band and inside the borders.
    const Ink ink = InkOfValue("H&#10;H&#10;H", 120, top + 2 * line + line / 2 + kBoxBottom);
    EXPECT_GE(ink.top, top);
    EXPECT_GE(ink.bottom, top + line) << "the second line is drawn";
    EXPECT_LT(ink.bottom, top + 2 * line) << "the third line is not drawn, not even in part";
}

// Without a background the lines start below the band, so the band's height is not room for them either.
TEST_F(StatusTest, WithoutBackgroundOnlyLinesThatFitBelowTheBandAreDrawn)
{
    const int line = LineHeight();
    const Ink ink = InkOfValue("H&#10;H&#10;H", 120, kTitleHeight + 3 * line - 2, false);
    EXPECT_GE(ink.left, 0);
    EXPECT_LE(ink.left, 2);
    EXPECT_GE(ink.top, kTitleHeight);
    EXPECT_GE(ink.bottom, kTitleHeight + line);
    EXPECT_LT(ink.bottom, kTitleHeight + 2 * line);
}

TEST_F(StatusTest, ValueTextIsSplitIntoLinesKeepingEmptyOnesButNotAFinalBreak)
{
    InkOfValue("A&#10;&#10;B&#10;", 120, 60);
    wxArrayString expected;
    for (const char* line : {"A", "", "B"})
        expected.push_back(line);
    EXPECT_EQ(ControlAt(0, 0)->GetLabelLines(), expected);
}

TEST_F(StatusTest, StatusWithoutLinksShowsNoTextAndNoErrorOverlay)
{
    LoadTheme(kStandardEntries);
    LoadPanel("<panel name='p' col='1' row='1'><row><status/></row></panel>");
    CBaseCtrl& control = *ControlAt(0, 0);
    EXPECT_TRUE(control.GetLabelLines().empty());
    EXPECT_FALSE(control.IsInError());
}

const char kVariables[] = "TEXT hello\n";

// A status linked to a variable of a simulated device.
class StatusOnDevice : public ControlsTest
{
protected:
    StatusOnDevice()
    {
        m_hosts.Load(linktest::ParseXml(linktest::HostsXml({{"A", m_device.Port()}})).get());
        m_hosts.SetPollInterval(20);
    }
    ~StatusOnDevice() override { DestroyWindow(); }

    bool ErrorOverlayShown(CBaseCtrl& control) { return PixelAt(Paint(control), 110, 50) == kError; }

    linktest::Simulator m_device{kVariables};
    CHostList m_hosts;
};

TEST_F(StatusOnDevice, ErrorOverlayStaysUntilTheLinkDeliversAndReturnsWhenItIsLost)
{
    LoadTheme(kStandardEntries);
    LoadPanel(
        "<panel name='p' col='1' row='1' colwidth='120' rowheight='60'><row>"
        "<status host='A'><link variable='TEXT'/></status></row></panel>");
    CBaseCtrl& control = *ControlAt(0, 0);
    EXPECT_TRUE(control.IsInError());
    EXPECT_TRUE(ErrorOverlayShown(control));

    m_hosts.StartAll();
    ASSERT_TRUE(orvtest::WaitUntil([&] { return !control.IsInError(); })) << m_log.Dump();
    EXPECT_EQ(control.GetLabelLines(), wxArrayString(1, "hello"));
    EXPECT_FALSE(ErrorOverlayShown(control));

    m_device.Kill();
    ASSERT_TRUE(orvtest::WaitUntil([&] { return control.IsInError(); })) << m_log.Dump();
    EXPECT_TRUE(ErrorOverlayShown(control));
    EXPECT_EQ(control.GetLabelLines(), wxArrayString(1, "hello")) << "the last text stays under the overlay";
}
}  // namespace
}  // namespace controltest
