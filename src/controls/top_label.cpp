/*
 * Draws a control's label lines from the top down, each centred across the width, starting at the
 * top band plus its background's top border.
 */
#include "controls/top_label.h"

#include <wx/dc.h>

#include "controls/base_ctrl.h"

void DrawTopAlignedLabel(CBaseCtrl& control, wxDC& dc)
{
    const wxArrayString lines = control.GetLabelLines();
    if (lines.empty())
        return;
    control.SelectLabelFont(dc);
    const int width = control.GetClientSize().x;
    int y = control.GetTopBand() + control.GetBackground().GetLeftTop().y;
    for (const wxString& line : lines)
    {
        const wxSize extent = dc.GetTextExtent(line);
        dc.DrawText(line, (width - extent.x) / 2, y);
        y += extent.y;
    }
}
