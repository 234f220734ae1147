/*
 * Table-driven cases for CWindowPlacement::Place, which chooses where the window opens from the
 * display work areas, the stored position, the window size and the logo rectangle. A separate test
 * covers ToStored, which turns coordinates below one into -1. Each case's name becomes its test
 * name.
 */
#include "ui/window_placement.h"

#include <gtest/gtest.h>

namespace
{
// The first work area is 1280 x 1024. The centring cases land on it at ((1280 - 400) / 2, (1024 -
// 300) / 2) = (440, 362).
const std::vector<wxRect> kTwoDisplays = {{0, 0, 1280, 1024}, {1280, 0, 1920, 1080}};
const wxSize kWindow(400, 300);
const wxRect kLogo(6, 100, 31, 29);

struct PlacementCase
{
    const char* name;
    std::vector<wxRect> areas;
    wxPoint stored;
    wxSize window;
    wxPoint expected;
};

// A window stored at (1000, 800) would reach past 1280 x 1024, so it is pulled to (1280 - 400,
// 1024 - 300) = (880, 724). A work area at (100, 50) sized 800 x 600 centres at (100 + 200, 50 +
// 150) = (300, 200). At a stored y of 1000 the logo starts at 1100, below the work area, so the
// window is centred.
const PlacementCase kCases[] = {
    {"NothingStoredCentresOnThePrimary", kTwoDisplays, {-1, -1}, kWindow, {440, 362}},
    {"OnlyOneCoordinateStoredCentres", kTwoDisplays, {100, -1}, kWindow, {440, 362}},
    {"StoredPositionIsRestored", kTwoDisplays, {100, 80}, kWindow, {100, 80}},
    {"StoredOnTheSecondDisplay", kTwoDisplays, {1500, 100}, kWindow, {1500, 100}},
    {"LogoOnNoDisplayCentresOnThePrimary", kTwoDisplays, {5000, 5000}, kWindow, {440, 362}},
    {"LogoBelowTheWorkAreaCentres", kTwoDisplays, {100, 1000}, kWindow, {440, 362}},
    {"WindowReachingOverTheEdgeIsPulledIn", kTwoDisplays, {1000, 800}, kWindow, {880, 724}},
    {"WindowLargerThanTheDisplayKeepsItsCornerIn", kTwoDisplays, {-1, -1}, {2000, 1500}, {0, 0}},
    {"PrimaryAwayFromTheOrigin", {{100, 50, 800, 600}}, {-1, -1}, kWindow, {300, 200}},
    {"NoDisplaysKnown", {}, {-1, -1}, kWindow, {0, 0}},
};

class WindowPlacementTest : public testing::TestWithParam<PlacementCase>
{
};
}  // namespace

TEST_P(WindowPlacementTest, PlacesTheWindowWhereItsLogoCanBeReached)
{
    const PlacementCase& c = GetParam();
    // The logo rectangle is the same for every case, so only the display areas, stored corner and
    // window size vary.
    const wxPoint placed = CWindowPlacement(c.areas).Place(c.stored, c.window, kLogo);
    EXPECT_EQ(placed, c.expected) << placed.x << "," << placed.y;
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowPlacementTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<PlacementCase>& info) { return info.param.name; });

TEST(WindowPlacementStore, CoordinatesBelowOneAreStoredAsNone)
{
    EXPECT_EQ(CWindowPlacement::ToStored({0, 50}), wxPoint(-1, 50));
    EXPECT_EQ(CWindowPlacement::ToStored({-20, 0}), wxPoint(-1, -1));
    EXPECT_EQ(CWindowPlacement::ToStored({1, 1}), wxPoint(1, 1));
    EXPECT_EQ(CWindowPlacement::ToStored({300, 400}), wxPoint(300, 400));
}
