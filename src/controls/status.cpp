#include "controls/status.h"

#include <wx/dc.h>
#include <wx/tokenzr.h>

#include "links/link_set.h"

const char* const CStatus::kKind = "status";

CStatus::CStatus(wxWindow* parent, CPanel* panel, CGroup* group) : CBaseCtrl(parent, panel, group)
{
    ApplyStyleOf(kKind);
}

// Host thread: only the lines (under the lock) and the error flag change; the window is refreshed later.
void CStatus::OnLinkValue()
{
    wxString text;
    if (CLinkSet::GetValueString(GetLinkSet().GetLinks(), text) < 0)
    {
        SetError(true);
        return;
    }
    SetError(false);
    SetLabelLines(wxStringTokenize(text, "\n", wxTOKEN_RET_EMPTY));  // a final line break adds no line
    Refresh(true);
}

// Left- and top-aligned inside the background; a line that does not fit whole is not drawn, nor any after it.
void CStatus::DrawLabel(wxDC& dc)
{
    const wxArrayString lines = GetLabelLines();
    if (lines.empty())
        return;
    SelectLabelFont(dc);
    const wxSize size = GetClientSize();
    const CBackground& background = GetBackground();
    int x = 0;
    int y = GetTopBand();
    int room = size.y - GetTopBand();  // the lines start below the band: its height is no room for them
    if (!background.IsEmpty())
    {
        x = background.GetBorderSize().x + 1;
        y += background.GetLeftTop().y;
        room = background.GetContentRect(size.x, size.y - GetTopBand()).height;
    }
    for (const wxString& line : lines)
    {
        if (room <= 0)
            break;
        const int height = dc.GetTextExtent(line).y;
        room -= height;
        if (room < 0)
            break;
        dc.DrawText(line, x, y);
        y += height;
    }
}
