// The measuring pass of a panel: when the document leaves rows or columns open, every row is walked once and its
// controls are built, read and thrown away again to learn their column spans.
#include <algorithm>

#include <wx/log.h>
#include <wx/xml/xml.h>

#include "controls/attribute_no_case.h"
#include "controls/base_ctrl.h"
#include "controls/control_kinds.h"
#include "controls/grid_limits.h"
#include "controls/panel.h"
#include "storage/xml_helpers.h"

namespace
{
bool IsElement(const wxXmlNode* node)
{
    return node->GetType() == wxXML_ELEMENT_NODE;
}

// The column span an element asks for without building it.
int DeclaredColSpan(const wxXmlNode* element)
{
    wxString text;
    if (!GetAttributeNoCase(element, "colspan", &text))
        return 1;
    return ClampSpan(AttributeToInt(text, 1), element, "colspan");
}
}  // namespace

void CPanel::Measure(wxXmlNode* element)
{
    int rows = 0;
    int cols = 0;
    for (wxXmlNode* child = element->GetChildren(); child; child = child->GetNext())
    {
        if (m_rows != 0 && rows >= m_rows)
            break;
        if (!IsElement(child) || child->GetName() != "row")
            continue;
        ++rows;
        cols = std::max(cols, MeasureChildren(child));
    }
    m_rows = ClampToLimit(rows, 0, kMaxGridRows, element, "row");
    m_cols = ClampToLimit(cols, 0, kMaxGridCols, element, "col");
}

int CPanel::MeasureChildren(wxXmlNode* parent)
{
    int sum = 0;
    for (wxXmlNode* child = parent->GetChildren(); child; child = child->GetNext())
    {
        if (!IsElement(child))
            continue;
        if (child->GetName().CmpNoCase("group") == 0)
            sum += MeasureChildren(child);
        else if (FindControlKind(child->GetName()))
            sum += MeasureControl(child);
        else if (IsUnavailableControlKind(child->GetName()))
            sum += DeclaredColSpan(child);
    }
    return sum;
}

// The control lives without panel and group: its links are created and go again with it.
int CPanel::MeasureControl(wxXmlNode* element)
{
    CBaseCtrl* control = (*FindControlKind(element->GetName()))(m_window, nullptr, nullptr);
    control->ReadAttributes(element);
    control->ReadChildren(element);
    const int colSpan = control->GetColSpan();
    if (control->GetRowSpan() > 1)
        wxLogWarning("Panel Autosize might not work with multi-row controls at %s", NodeLocation(element));
    control->Destroy();
    return colSpan;
}
