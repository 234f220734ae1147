#include "theme/background.h"

namespace
{
// How a slot claims a point: by its width from the left or right side, by its height from the top or bottom.
struct Claim
{
    CBackground::Slot slot;
    int fromLeft;  // 1: x < width, -1: x >= w - width, 0: any x
    int fromTop;   // 1: y < height, -1: y >= h - height, 0: any y
};

// Corners before edges, so that a corner wins where it overlaps an edge.
const Claim kClaims[] = {
    {CBackground::TL, 1, 1}, {CBackground::TR, -1, 1}, {CBackground::BL, 1, -1}, {CBackground::BR, -1, -1},
    {CBackground::T, 0, 1},  {CBackground::B, 0, -1},  {CBackground::L, 1, 0},   {CBackground::R, -1, 0},
};

bool Within(int side, int position, int extent, int length)
{
    if (side > 0)
        return position < extent;
    if (side < 0)
        return position >= length - extent;
    return true;
}
}  // namespace

int CBackground::HitTest(const wxPoint& point, const wxSize& size) const
{
    if (IsEmpty() || point.x < 0 || point.y < 0 || point.x >= size.x || point.y >= size.y)
        return -1;
    for (const Claim& claim : kClaims)
    {
        const CImage& image = GetSlotImage(claim.slot);
        if (!image.IsOk())
            continue;
        if (Within(claim.fromLeft, point.x, image.GetWidth(), size.x) &&
            Within(claim.fromTop, point.y, image.GetHeight(), size.y))
            return claim.slot;
    }
    return M;
}
