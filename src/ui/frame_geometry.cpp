#include "ui/frame_geometry.h"

#include <algorithm>

namespace
{
constexpr int kLargeLogoMargin = 10;  // the large logo wants this much room in the left border beside it

// The window sizer puts a spacer as wide as the wider of logo and left border before the panel: the width always
// makes room for it, or the panel's last column would be cut off.
int WindowWidth(int panelWidth, int logoWidth, const CFrameBorders& borders)
{
    if (!borders.background)
        return panelWidth + logoWidth;
    return panelWidth + (logoWidth < borders.left ? borders.left : logoWidth) + borders.right;
}

int WindowHeight(int panelHeight, int logoHeight, const CFrameBorders& borders)
{
    if (!borders.background)
        return panelHeight < logoHeight ? panelHeight + logoHeight : panelHeight;
    return std::max(panelHeight, logoHeight + borders.topLeft + borders.bottomLeft) + borders.top + borders.bottom;
}
}  // namespace

CFrameGeometry CFrameGeometry::Compute(const wxSize& panel, const CFrameBorders& borders, const wxSize& largeLogo,
                                       const wxSize& smallLogo, const wxSize& displayArea)
{
    CFrameGeometry geometry;
    // The height the left border offers between its two corners.
    const int available = panel.y + borders.top + borders.bottom - borders.topLeft - borders.bottomLeft;
    geometry.smallLogo = available < largeLogo.y || borders.left < largeLogo.x + kLargeLogoMargin;
    const wxSize logo = geometry.smallLogo ? smallLogo : largeLogo;
    geometry.logo.width = logo.x;
    geometry.logo.height = logo.y;
    geometry.logo.x = logo.x < borders.left ? (borders.left - logo.x) / 3 : 0;
    geometry.logo.y = available > logo.y ? borders.topLeft + (available - logo.y) / 2 : borders.topLeft;
    geometry.windowSize.x = std::min(WindowWidth(panel.x, logo.x, borders), displayArea.x);
    geometry.windowSize.y = std::min(WindowHeight(panel.y, logo.y, borders), displayArea.y);
    return geometry;
}
