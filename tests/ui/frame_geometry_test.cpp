/*
 * Checks CFrameGeometry::Compute against a table of cases. Each case gives a panel size and
 * borders and expects which logo is chosen, the logo's rectangle and the window size. The logos
 * are 31x29 and 19x17 and the display is 1280x1024. The test's name comes from each case.
 */
#include "ui/frame_geometry.h"

#include <gtest/gtest.h>

namespace
{
const wxSize kLarge(31, 29);
const wxSize kSmall(19, 17);
const wxSize kDisplay(1280, 1024);

// Borders of a skinned window: left 50, top 20, right 10, bottom 12; corners 20 and 12 high.
CFrameBorders Skin(int left = 50)
{
    // Only the left border varies, so a case can make it wider or narrower than the logos.
    CFrameBorders borders;
    borders.background = true;
    borders.left = left;
    borders.top = 20;
    borders.right = 10;
    borders.bottom = 12;
    borders.topLeft = 20;
    borders.bottomLeft = 12;
    return borders;
}

struct GeometryCase
{
    const char* name;
    wxSize panel;
    CFrameBorders borders;
    bool small;
    wxRect logo;
    wxSize window;
};

// Example, WideBorderGivesTheLargeLogo: width 50+300+10 = 360, height 20+200+12 = 232, logo y
// 20+(200-29)/2 = 105. ClampedToTheDisplay keeps the logo's y from the unclamped panel
// (20+(2000-29)/2 = 1005) while the window is cut to 1280x1024.
const GeometryCase kCases[] = {
    // The logo's column lies beside the panel, never over its last column.
    {"NoBackgroundSmallLogoBesideThePanel", {300, 200}, {}, true, {0, 91, 19, 17}, {319, 200}},
    {"NoBackgroundTinyPanelGrowsByTheLogo", {10, 8}, {}, true, {0, 0, 19, 17}, {29, 25}},
    {"WideBorderGivesTheLargeLogo", {300, 200}, Skin(), false, {6, 105, 31, 29}, {360, 232}},
    {"BorderNarrowerThan41GivesTheSmallLogo", {300, 200}, Skin(40), true, {7, 111, 19, 17}, {350, 232}},
    {"ShortPanelGivesTheSmallLogoAndRoomForIt", {300, 20}, Skin(), true, {10, 21, 19, 17}, {360, 81}},
    {"LogoWiderThanTheBorderTakesItsOwnWidth", {300, 200}, Skin(10), true, {0, 111, 19, 17}, {329, 232}},
    {"ExactlyTheLargeLogosHeightStillFits", {300, 29}, Skin(), false, {6, 20, 31, 29}, {360, 93}},
    {"ClampedToTheDisplay", {3000, 2000}, Skin(), false, {6, 1005, 31, 29}, {1280, 1024}},
};

class FrameGeometryTest : public testing::TestWithParam<GeometryCase>
{
};
}  // namespace

TEST_P(FrameGeometryTest, SizesTheWindowAndPlacesTheLogo)
{
    const GeometryCase& c = GetParam();
    const CFrameGeometry geometry = CFrameGeometry::Compute(c.panel, c.borders, kLarge, kSmall, kDisplay);
    EXPECT_EQ(geometry.smallLogo, c.small);
    EXPECT_EQ(geometry.logo, c.logo) << geometry.logo.x << "," << geometry.logo.y << " " << geometry.logo.width << "x"
                                     << geometry.logo.height;
    EXPECT_EQ(geometry.windowSize, c.window) << geometry.windowSize.x << "x" << geometry.windowSize.y;
}

// Case names become test names, so each must be unique and a valid identifier.
INSTANTIATE_TEST_SUITE_P(Cases, FrameGeometryTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<GeometryCase>& info) { return info.param.name; });
