// The placement pass of a panel: every row element in order, its groups and controls from left to right, spacers
// for what is left of each row and for rows that are declared but not given.
#include <wx/gbsizer.h>
#include <wx/log.h>
#include <wx/xml/xml.h>

#include "controls/attribute_no_case.h"
#include "controls/base_ctrl.h"
#include "controls/control_kinds.h"
#include "controls/grid_layout.h"
#include "controls/grid_limits.h"
#include "controls/group.h"
#include "controls/panel.h"
#include "storage/xml_helpers.h"
#include "theme/style_registry.h"

namespace
{
// Shared by every placement that finds no room, whether col is already at m_cols or the grid
// refuses the spans.
const char* const kRowFull = "Can not added another control, row is full at %s";

bool IsElement(const wxXmlNode* node)
{
    return node->GetType() == wxXML_ELEMENT_NODE;
}

// Text or comment nodes alone do not count, so such a row is treated as empty.
bool HasElementChild(const wxXmlNode* node)
{
    for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
        if (IsElement(child))
            return true;
    return false;
}

// A missing span attribute means 1; a given one goes through ClampSpan, which gets this element
// and name for its messages.
int DeclaredSpan(const wxXmlNode* element, const char* name)
{
    wxString text;
    return GetAttributeNoCase(element, name, &text) ? ClampSpan(AttributeToInt(text, 1), element, name) : 1;
}
}  // namespace

void CPanel::PlaceRows(wxXmlNode* element)
{
    // Fixed before the loop: with a count set, extra row elements are ignored; without one, the
    // count becomes the number of rows placed.
    const bool rowsGiven = m_rows != 0;
    int row = 0;
    for (wxXmlNode* child = element->GetChildren(); child; child = child->GetNext())
    {
        if (rowsGiven && row >= m_rows)
            break;
        if (!IsElement(child))
            continue;
        // The row tag is compared case-sensitively here, while group names elsewhere use
        // CmpNoCase.
        if (child->GetName() == "row")
            PlaceRow(child, row++);
        else
            wxLogError("Unexpected tag %s at %s", child->GetName(), NodeLocation(child));
    }
    // Example: no count and three row elements gives m_rows 3, and the grid is resized to 3 before
    // the remaining cells are filled.
    if (!rowsGiven)
    {
        m_rows = row;
        m_grid->SetRows(row);
    }
    // Every cell FillRows reports gets a spacer of one cell size, so rows that are declared but
    // not given still keep their height.
    AddSpacers(m_grid->FillRows(row), m_colWidth, m_rowHeight);
}

void CPanel::PlaceRow(wxXmlNode* row, int rowNumber)
{
    // A row without elements takes only column 0 with a zero-size spacer; if a span from a row
    // above already holds that cell, nothing is added.
    if (!HasElementChild(row))
    {
        if (m_grid->TakeCell(rowNumber, 0))
            AddSpacers({GridCell{rowNumber, 0, 1, 1}}, 0, 0);
        return;
    }
    // Each placement advances col through the reference, so children fill the row from left to
    // right.
    int col = 0;
    for (wxXmlNode* child = row->GetChildren(); child; child = child->GetNext())
    {
        if (IsElement(child) && !PlaceChild(child, rowNumber, col, nullptr))
            wxLogError("Unexpected tag %s in row of panel '%s' at %s", child->GetName(), m_name, NodeLocation(child));
    }
    // The cells FillRow reports from col onward get cell-sized spacers, so a short row still spans
    // the full width.
    AddSpacers(m_grid->FillRow(rowNumber, col), m_colWidth, m_rowHeight);
}

bool CPanel::PlaceChild(wxXmlNode* element, int row, int& col, CGroup* group)
{
    const wxString& name = element->GetName();
    // Groups are checked before control kinds; when col is at or past m_cols the element is
    // dropped with a message but still counts as known.
    if (name.CmpNoCase("group") == 0)
    {
        if (col < m_cols)
            PlaceGroup(element, row, col);
        else
            wxLogError(kRowFull, NodeLocation(element));
        return true;
    }
    if (FindControlKind(name))
    {
        if (col < m_cols)
            PlaceControl(element, row, col, group);
        else
            wxLogError(kRowFull, NodeLocation(element));
        return true;
    }
    // Unavailable kinds make their own full-row check in PlaceUnavailable.
    if (IsUnavailableControlKind(name))
    {
        PlaceUnavailable(element, row, col);
        return true;
    }
    wxLogError("Unexpected tag %s in panel '%s' at %s", name, m_name, NodeLocation(element));
    return false;
}

void CPanel::PlaceGroup(wxXmlNode* element, int row, int& col)
{
    // The group starts at this row and column; its children go through PlaceChild with the group
    // passed, in the same row, and col ends after the last of them.
    CGroup* group = new CGroup(this, row, col);
    CStyleRegistry* registry = CStyleRegistry::Get();
    group->ApplyStyle(registry ? registry->GetStyle("group") : nullptr);
    group->ReadElement(element);
    for (wxXmlNode* child = element->GetChildren(); child; child = child->GetNext())
    {
        if (IsElement(child) && !PlaceChild(child, row, col, group))
            wxLogError("Unexpected tag %s in group '%s' of panel '%s' at %s", child->GetName(), group->GetTitle(),
                       m_name, NodeLocation(child));
    }
    // The end column is the col after the last child, e.g. a start at 1 with two one-column
    // controls ends at 3.
    group->SetEndColumn(col);
}

// A control that does not fit is deleted; its destructor takes it off the control list again.
void CPanel::PlaceControl(wxXmlNode* element, int row, int& col, CGroup* group)
{
    // The factory gets this panel and the group, so the control is already on m_controls before it
    // is known to fit.
    CBaseCtrl* control = (*FindControlKind(element->GetName()))(m_window, this, group);
    control->ReadAttributes(element);
    control->ReadChildren(element);
    int skipped = 0;
    GridCell cell;
    // The grid may step col past taken cells; skipped counts the cells it stepped over and cell
    // receives the final position and spans.
    const bool fits = m_grid->PlaceControl(row, &col, control->GetRowSpan(), control->GetColSpan(), &skipped, &cell);
    // Each skipped cell is reported to the group, even when the control then does not fit.
    for (int i = 0; group && i < skipped; ++i)
        group->SkipSlice();
    if (!fits)
    {
        wxLogError(kRowFull, NodeLocation(element));
        control->Destroy();
        return;
    }
    // The control learns its own cell, and the sizer places it at the same position with the same
    // spans.
    control->SetGridCell(cell.row, cell.col);
    m_sizer->Add(control, wxGBPosition(cell.row, cell.col), wxGBSpan(cell.rowSpan, cell.colSpan));
}

// A kind this build does not have keeps its cells free of other controls, as a spacer of its spans.
void CPanel::PlaceUnavailable(wxXmlNode* element, int row, int& col)
{
    wxLogWarning("Control %s is not available in this build at %s", element->GetName(), NodeLocation(element));
    // The spans come from the attributes, since a kind that can not be built can not report its
    // own.
    const int rowSpan = DeclaredSpan(element, "rowspan");
    const int colSpan = DeclaredSpan(element, "colspan");
    int skipped = 0;
    GridCell cell;
    // The m_cols check comes first, so the grid is asked only while the row still has room.
    if (col >= m_cols || !m_grid->PlaceControl(row, &col, rowSpan, colSpan, &skipped, &cell))
    {
        wxLogError(kRowFull, NodeLocation(element));
        return;
    }
    // The spacer covers the spans at cell size, e.g. colspan 2 and rowspan 1 with 100 by 100 cells
    // gives 200 by 100.
    m_sizer->Add(m_colWidth * colSpan, m_rowHeight * rowSpan, wxGBPosition(cell.row, cell.col),
                 wxGBSpan(cell.rowSpan, cell.colSpan));
}

// Each cell gets one spacer of the given size; PlaceRow passes 0 by 0 for empty rows.
void CPanel::AddSpacers(const std::vector<GridCell>& cells, int width, int height)
{
    for (const GridCell& cell : cells)
        m_sizer->Add(width, height, wxGBPosition(cell.row, cell.col));
}
