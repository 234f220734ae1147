// The paint steps, pixel by pixel, with the tiny theme and no text: what lies behind a control, its background,
// its group's title bar slice and its overlays.
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "control_fixture.h"
#include "controls/base_ctrl.h"
#include "controls/current_password.h"

namespace controltest
{
namespace
{
using themetest::PixelAt;

// A status of the standard theme: 40 x 30, a band of 8 at the top, then the box background whose content lies
// at x 4..33 and y 10..26.
bool InContent(int x, int y)
{
    // The upper bounds are exclusive: x runs from kBoxLeft up to but not including kColWidth -
    // kBoxRight, which is why the content ends at 33 and 26.
    return x >= kBoxLeft && x < kColWidth - kBoxRight && y >= kTitleHeight + kBoxTop && y < kRowHeight - kBoxBottom;
}

// The first pixel (row by row) where the picture differs from what is expected, or "" when none does.
template <typename Expected>
std::string FirstDifference(const wxImage& image, Expected expected)
{
    // Scans row by row and returns at the first mismatch, so a failure names one pixel with what
    // was painted and what was expected.
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
        {
            const Px want = expected(x, y);
            const Px got = PixelAt(image, x, y);
            if (!(got == want))
            {
                std::ostringstream out;
                out << "at " << x << "," << y << ": " << got << " instead of " << want;
                return out.str();
            }
        }
    return std::string();
}

// Like the standard entries, except the status has no background of its own, so painting falls
// through to what lies behind the control.
const char* const kEntriesWithoutStatusBackground = R"(
  <panel colwidth="40" rowheight="30"/>
  <group height="8" background="title"/>
  <lock background="lockover"/>
  <error background="errorover"/>
  <status/>
)";

TEST_F(ControlsTest, WindowBackgroundIsAlignedBehindAControlWithoutBackground)
{
    LoadTheme(kEntriesWithoutStatusBackground);
    // Row 0 is empty, so both statuses sit in row 1, at columns 0 and 1; each must show the window
    // background at its own offset.
    LoadPanel(R"(<panel name="p" col="3" row="3"><row/><row><status/><status/></row></panel>)");
    for (CBaseCtrl* control : {ControlAt(1, 0), ControlAt(1, 1)})
    {
        EXPECT_FALSE(control->IsInError());
        const wxImage image = Paint(*control);
        EXPECT_EQ(FirstDifference(image, [&](int x, int y) { return BehindControl(*control, x, y); }), "");
    }
}

TEST_F(ControlsTest, WindowBackgroundShowsThroughTheMiddleOfAControlBackground)
{
    LoadTheme(kStandardEntries);
    LoadPanel(R"(<panel name="p" col="3" row="2"><row><status/><status/></row><row><status/></row></panel>)");
    for (CBaseCtrl* control : {ControlAt(0, 1), ControlAt(1, 0)})
    {
        const wxImage image = Paint(*control);
        const std::string difference = FirstDifference(image, [&](int x, int y) {
            // Above kTitleHeight the band shows the window; below it, any pixel outside the
            // content box must be the border colour.
            const bool border = y >= kTitleHeight && !InContent(x, y);
            return border ? kBorder : BehindControl(*control, x, y);
        });
        EXPECT_EQ(difference, "") << control->GetGridRow() << "," << control->GetGridColumn();
    }
}

TEST_F(ControlsTest, GroupedControlsShowTheirSliceOfTheTitleBar)
{
    LoadTheme(kStandardEntries);
    LoadPanel(R"(<panel name="p" col="3" row="2"><row/><row><status/>
                 <group title=""><status/><status/></group></row></panel>)");
    // The bar spans columns 1..2 from x 40: 86 pixels wide, its background from 6 to 6 + 86 - 15.
    const auto bar = [&](int barX, int y) {
        // Worked: the bar is 86 wide, and its title background runs from x 6 up to 6 + 86 - 15 =
        // 77, exclusive. Elsewhere the bar shows the window at column 1 (x 40) of row 1 (y 30).
        const bool titleBackground = barX >= 6 && barX < 6 + 86 - 15;
        return titleBackground ? kTitle : TestHost::WindowPixel(m_origin.x + 40 + barX, m_origin.y + 30 + y);
    };
    for (int slice = 0; slice < 2; ++slice)
    {
        CBaseCtrl* control = ControlAt(1, 1 + slice);
        // The slice index is the control's position within the group, so slice 1 paints bar x 40
        // to 79.
        ASSERT_EQ(control->GetSliceIndex(), slice);
        const wxImage image = Paint(*control);
        // Only the band rows are compared; slice 1's pixels are shifted by one column width into
        // the bar.
        for (int y = 0; y < kTitleHeight; ++y)
            for (int x = 0; x < kColWidth; ++x)
                ASSERT_EQ(PixelAt(image, x, y), bar(x + slice * kColWidth, y)) << slice << " at " << x << "," << y;
    }
    // A control outside the group shows the window background in its band.
    const wxImage outside = Paint(*ControlAt(1, 0));
    // Outside any group, the band at (20, 3) shows the window.
    EXPECT_EQ(PixelAt(outside, 20, 3), BehindControl(*ControlAt(1, 0), 20, 3));
}

TEST_F(ControlsTest, BeforeTheWindowBackgroundIsReadyControlsShowTheWindowColourAndBarsAreNotKept)
{
    LoadTheme(kStandardEntries);
    LoadPanel(R"(<panel name="p" col="1" row="1"><row><group title=""><status/></group></row></panel>)");
    CBaseCtrl& control = *ControlAt(0, 0);
    const Px white{255, 255, 255, -1};
    // While the window background is not ready, both the band and the content must paint white.
    m_host->SetBackgroundReady(false);
    for (int paint = 0; paint < 2; ++paint)
    {
        const wxImage image = Paint(control);
        EXPECT_EQ(PixelAt(image, 1, 1), white) << "title bar left of its background";
        EXPECT_EQ(PixelAt(image, 20, 18), white) << "content";
    }
    // Two paints give one message: the warning is logged only once.
    EXPECT_EQ(m_log.Count("Group can not draw now..."), 1) << m_log.Dump();
    m_host->SetBackgroundReady(true);
    // Once the background is ready, the next paint shows the window in the band, so the white bar
    // painted earlier was not kept.
    const wxImage image = Paint(control);
    EXPECT_EQ(PixelAt(image, 1, 1), BehindControl(control, 1, 1));
    EXPECT_EQ(PixelAt(image, 20, 18), BehindControl(control, 20, 18));
}

TEST_F(ControlsTest, LockOverlayCoversTheContentWhileThePasswordIsNotUnlocked)
{
    LoadTheme(kStandardEntries);
    SetCurrentPassword("");
    CPanel& panel = LoadPanel(R"(<panel name="p" col="1" row="1"><row><status pwd="open"/></row></panel>)");
    CBaseCtrl& control = *ControlAt(0, 0);
    struct
    {
        const char* password;
        bool overlay;
    } const steps[] = {{"", true}, {"open", false}, {"", true}};
    for (const auto& step : steps)
    {
        SetCurrentPassword(step.password);
        panel.UpdateLocks();
        const wxImage image = Paint(control);
        EXPECT_EQ(PixelAt(image, 20, 18), step.overlay ? kLock : BehindControl(control, 20, 18)) << step.password;
        // The first content pixel, (kBoxLeft, kTitleHeight + kBoxTop) = (4, 10), is covered too,
        // so the overlay spans the whole content box.
        EXPECT_EQ(PixelAt(image, kBoxLeft, kTitleHeight + kBoxTop),
                  step.overlay ? kLock : BehindControl(control, 4, 10));
        EXPECT_EQ(PixelAt(image, 1, 18), kBorder) << "the overlay stays inside the background's borders";
        EXPECT_EQ(PixelAt(image, 20, 3), BehindControl(control, 20, 3)) << "nor does it cover the band";
    }
    // The current password is set back to empty so that later tests start without it.
    SetCurrentPassword("");
}

TEST_F(ControlsTest, ControlWithoutLinksNeverShowsTheErrorOverlay)
{
    LoadTheme(kStandardEntries);
    LoadPanel(R"(<panel name="p" col="1" row="1"><row><status/></row></panel>)");
    CBaseCtrl& control = *ControlAt(0, 0);
    EXPECT_FALSE(control.IsInError());
    // With no link, the control is never in error, and its content shows the window.
    EXPECT_EQ(PixelAt(Paint(control), 20, 18), BehindControl(control, 20, 18));
}
}  // namespace
}  // namespace controltest
