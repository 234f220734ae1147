/*
 * Checks which slot CBackground::HitTest reports for points on a 20 x 10 area, with and without
 * corner images. It also checks that points outside the area and a background with no slots give
 * -1.
 */
#include <string>

#include <gtest/gtest.h>

#include "theme/background.h"
#include "theme/pixels.h"

using themetest::Solid;

namespace
{
// A 20 x 10 skin: corners 3 x 2, top edge 2 high, bottom edge 4 high, left edge 5 wide, right edge 1 wide.
CBackground Skin(bool withCorners)
{
    CBackground background;
    if (withCorners)
        for (CBackground::Slot slot : {CBackground::TL, CBackground::TR, CBackground::BL, CBackground::BR})
            background.SetSlot(slot, Solid(3, 2, 1, 1, 1), CBackground::MODE_TILE);
    background.SetSlot(CBackground::T, Solid(1, 2, 1, 1, 1), CBackground::MODE_TILE);
    background.SetSlot(CBackground::B, Solid(1, 4, 1, 1, 1), CBackground::MODE_TILE);
    background.SetSlot(CBackground::L, Solid(5, 1, 1, 1, 1), CBackground::MODE_TILE);
    background.SetSlot(CBackground::R, Solid(1, 1, 1, 1, 1), CBackground::MODE_TILE);
    return background;
}

struct HitCase
{
    int x, y;
    int withCorners;  // expected slot with the corners
    int without;      // expected slot without them
};

TEST(BackgroundHitTest, CornersThenEdgesThenTheMiddle)
{
    const wxSize size(20, 10);
    const CBackground corners = Skin(true);
    const CBackground edges = Skin(false);
    // With corners, TL covers x 0..2 and y 0..1, so (3,1) lands on the top edge. Without corners,
    // the edges span the full width, so (0,0) is T and (0,9) is B. The bottom band is 4 high (y
    // 6..9), so (10,6) is B, while (10,2) is past the 2-high top band and falls in the middle.
    const HitCase cases[] = {
        {0, 0, CBackground::TL, CBackground::T},
        {2, 1, CBackground::TL, CBackground::T},
        {3, 1, CBackground::T, CBackground::T},
        {19, 0, CBackground::TR, CBackground::T},
        {17, 1, CBackground::TR, CBackground::T},
        {0, 9, CBackground::BL, CBackground::B},
        {2, 8, CBackground::BL, CBackground::B},
        {19, 9, CBackground::BR, CBackground::B},
        {2, 7, CBackground::B, CBackground::B},
        {4, 4, CBackground::L, CBackground::L},
        {5, 4, CBackground::M, CBackground::M},
        {19, 4, CBackground::R, CBackground::R},
        {18, 5, CBackground::M, CBackground::M},
        {10, 2, CBackground::M, CBackground::M},
        {10, 6, CBackground::B, CBackground::B},
        {-1, 4, -1, -1},
        {20, 4, -1, -1},
        {5, 10, -1, -1},
    };
    // Each point is checked against both skins and tagged with its coordinates, so a failure names
    // the point.
    for (const HitCase& c : cases)
    {
        const std::string where = std::to_string(c.x) + "," + std::to_string(c.y);
        EXPECT_EQ(corners.HitTest(wxPoint(c.x, c.y), size), c.withCorners) << where;
        EXPECT_EQ(edges.HitTest(wxPoint(c.x, c.y), size), c.without) << where;
    }
}

TEST(BackgroundHitTest, EmptyBackgroundHasNoArea)
{
    // With no slot set, even a point inside the size is a miss.
    EXPECT_EQ(CBackground().HitTest(wxPoint(1, 1), wxSize(10, 10)), -1);
}

TEST(BackgroundHitTest, BackgroundWithOnlyAMiddleIsAllMiddle)
{
    CBackground background;
    background.SetSlot(CBackground::M, Solid(1, 1, 9, 9, 9), CBackground::MODE_TILE);
    // With only a middle slot, the middle covers the whole area, corners included.
    EXPECT_EQ(background.HitTest(wxPoint(0, 0), wxSize(4, 4)), CBackground::M);
    EXPECT_EQ(background.HitTest(wxPoint(3, 3), wxSize(4, 4)), CBackground::M);
}
}  // namespace
