#pragma once
// The label of a control drawn from the top of its body instead of centred: the navigation button and the wheel
// keep the space under their label for their arrow or their wheel.
class CBaseCtrl;
class wxDC;

// Nothing without label lines. Otherwise the lines in the control's label font, from the top band plus the top
// border of its background down, each centred across the control's width.
void DrawTopAlignedLabel(CBaseCtrl& control, wxDC& dc);
