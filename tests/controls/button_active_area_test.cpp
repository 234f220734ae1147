// The active area of a button is the middle of its background, found by the background's hit test.
#include <gtest/gtest.h>

#include "theme/background.h"
#include "theme/pixels.h"

namespace
{
using B = CBackground;

// Corners 10 x 10, edges 4 thick, the left edge 6 wide; no bottom-right corner (the edges meet there).
CBackground Frame()
{
    // The three corners are 10 x 10, so at size 100 x 50 TL spans x 0..9, y 0..9, TR x 90..99 and
    // BL y 40..49.
    CBackground background;
    for (B::Slot corner : {B::TL, B::TR, B::BL})
        background.SetSlot(corner, themetest::Solid(10, 10, 0, 0, 0), B::MODE_TILE);
    background.SetSlot(B::T, themetest::Solid(1, 4, 0, 0, 0), B::MODE_TILE);
    background.SetSlot(B::B, themetest::Solid(1, 4, 0, 0, 0), B::MODE_TILE);
    // The left edge is 6 wide and the right one 4, so (5,20) is L and (6,20) is M, while (96,20)
    // is R and (95,20) is M.
    background.SetSlot(B::L, themetest::Solid(6, 1, 0, 0, 0), B::MODE_TILE);
    background.SetSlot(B::R, themetest::Solid(4, 1, 0, 0, 0), B::MODE_TILE);
    background.SetSlot(B::M, themetest::Solid(1, 1, 0, 0, 0), B::MODE_TILE);
    return background;
}

// Where the bottom and right edges meet with no corner, the bottom edge wins: (96,46) is B because
// 46 >= 50 - 4, and only (96,45) falls to R. Points outside 0..99 x 0..49 give -1.
TEST(BackgroundHitTest, CornersWinOverEdgesAndTheRestIsTheMiddle)
{
    const CBackground frame = Frame();
    const wxSize size(100, 50);
    const struct
    {
        wxPoint point;
        int slot;
    } cases[] = {
        {{0, 0}, B::TL},  {{9, 9}, B::TL},  {{10, 3}, B::T},  {{10, 4}, B::M},  {{90, 0}, B::TR},
        {{89, 0}, B::T},  {{0, 40}, B::BL}, {{0, 39}, B::L},  {{5, 20}, B::L},  {{6, 20}, B::M},
        {{99, 49}, B::B}, {{96, 46}, B::B}, {{96, 45}, B::R}, {{96, 20}, B::R}, {{95, 20}, B::M},
        {{50, 46}, B::B}, {{50, 45}, B::M}, {{-1, 20}, -1},   {{100, 20}, -1},  {{20, 50}, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(frame.HitTest(c.point, size), c.slot) << c.point.x << "," << c.point.y;
}

TEST(BackgroundHitTest, EmptyBackgroundHasNoMiddle)
{
    // A background with no slots yields -1 even for a point well inside the size.
    EXPECT_EQ(CBackground().HitTest(wxPoint(5, 5), wxSize(10, 10)), -1);
}

TEST(BackgroundHitTest, CornersLargerThanTheSizeCoverEverything)
{
    const CBackground frame = Frame();
    EXPECT_EQ(frame.HitTest(wxPoint(7, 7), wxSize(15, 15)), B::TL);
    // At size 15 the TR corner starts at x 5, so (8,2) lies in both corners; the left one wins,
    // and only x 10 and beyond reach TR.
    EXPECT_EQ(frame.HitTest(wxPoint(8, 2), wxSize(15, 15)), B::TL);
    EXPECT_EQ(frame.HitTest(wxPoint(12, 2), wxSize(15, 15)), B::TR);
}
}  // namespace
