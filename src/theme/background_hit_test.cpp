// Which slot of a composed background lies under a point: controls react only to their middle, the main window
// is dragged by its borders.
#include "theme/background.h"

namespace
{
// A slot's extent, or none when it has no image.
struct SlotExtent
{
    bool ok;
    int width;
    int height;
};
}  // namespace

int CBackground::HitTest(const wxPoint& point, const wxSize& size) const
{
    if (IsEmpty() || point.x < 0 || point.y < 0 || point.x >= size.x || point.y >= size.y)
        return -1;
    const auto extent = [this](Slot slot) {
        const CImage& image = GetSlotImage(slot);
        return image.IsOk() ? SlotExtent{true, image.GetWidth(), image.GetHeight()} : SlotExtent{false, 0, 0};
    };
    const auto left = [&](const SlotExtent& e) { return point.x < e.width; };
    const auto right = [&](const SlotExtent& e) { return point.x >= size.x - e.width; };
    const auto top = [&](const SlotExtent& e) { return point.y < e.height; };
    const auto bottom = [&](const SlotExtent& e) { return point.y >= size.y - e.height; };
    const SlotExtent tl = extent(TL), tr = extent(TR), bl = extent(BL), br = extent(BR);
    const SlotExtent t = extent(T), b = extent(B), l = extent(L), r = extent(R);
    if (tl.ok && left(tl) && top(tl))
        return TL;
    if (tr.ok && right(tr) && top(tr))
        return TR;
    if (bl.ok && left(bl) && bottom(bl))
        return BL;
    if (br.ok && right(br) && bottom(br))
        return BR;
    if (t.ok && top(t))
        return T;
    if (b.ok && bottom(b))
        return B;
    if (l.ok && left(l))
        return L;
    if (r.ok && right(r))
        return R;
    return M;
}
