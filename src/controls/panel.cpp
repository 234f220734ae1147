/*
 * Builds a panel from its document element. Load runs in a fixed order: style defaults, then the
 * element's attributes, then the measuring pass only while rows or columns are still zero, then
 * the links, then placement. Style values are read first so the element's own colwidth and
 * rowheight override them. The grid layout exists only during placement. The control list is
 * shared with the controls themselves, which add and remove their own entries, and the destructor
 * relies on that to empty it.
 */
#include "controls/panel.h"

#include <wx/gbsizer.h>
#include <wx/log.h>
#include <wx/xml/xml.h>

#include "controls/attribute_no_case.h"
#include "controls/base_ctrl.h"
#include "controls/grid_layout.h"
#include "controls/grid_limits.h"
#include "controls/group.h"
#include "links/host_list.h"
#include "links/link_set.h"
#include "storage/xml_helpers.h"
#include "theme/style_registry.h"

namespace
{
constexpr int kDefaultCellSize = 100;
constexpr int kDefaultRows = 1;
constexpr int kDefaultCols = 4;
}  // namespace

CPanel::CPanel(wxWindow* window)
    : m_window(window),
      m_sizer(new wxGridBagSizer(0, 0)),
      m_links(std::make_unique<CLinkSet>(CHostList::Get(), nullptr))
{
}

// The main window detaches the sizer before it deletes a panel. Controls that outlive their panel forget it.
CPanel::~CPanel()
{
    // The loop ends only because each DetachFromPanel takes that control off m_controls, so back()
    // names a new control each time.
    while (!m_controls.empty())
        m_controls.back()->DetachFromPanel();
    delete m_sizer;
}

void CPanel::Load(wxXmlNode* element)
{
    wxASSERT(wxIsMainThread());
    // Reset on every load, so NoteSkippedIndicator logs once per Load and not once per panel life.
    m_skippedIndicatorNoted = false;
    ApplyStyle();
    ReadAttributes(element);
    // A count that is absent or given as 0 triggers measuring, and Measure then sets both m_rows
    // and m_cols from the row elements.
    if (m_rows == 0 || m_cols == 0)
        Measure(element);
    m_links->Init(element);
    // The grid records the cells taken only while rows are placed and is dropped right after, so
    // m_grid is null outside Load.
    m_grid = std::make_unique<CGridLayout>(m_rows, m_cols);
    PlaceRows(element);
    m_grid.reset();
}

void CPanel::ApplyStyle()
{
    CStyleRegistry* registry = CStyleRegistry::Get();
    // Style values go in first so that the element's own attributes, read next in Load, take
    // precedence.
    const wxXmlNode* entry = registry ? registry->GetStyle("panel") : nullptr;
    wxString text;
    if (GetAttributeNoCase(entry, "colwidth", &text))
        m_colWidth = ClampCellSize(AttributeToInt(text, kDefaultCellSize), entry, "colwidth");
    if (GetAttributeNoCase(entry, "rowheight", &text))
        m_rowHeight = ClampCellSize(AttributeToInt(text, kDefaultCellSize), entry, "rowheight");
}

void CPanel::ReadAttributes(const wxXmlNode* element)
{
    wxString text;
    GetAttributeNoCase(element, "name", &m_name);
    if (GetAttributeNoCase(element, "row", &text))
        m_rows = ClampToLimit(AttributeToInt(text, kDefaultRows), 0, kMaxGridRows, element, "row");
    if (GetAttributeNoCase(element, "col", &text))
        m_cols = ClampToLimit(AttributeToInt(text, kDefaultCols), 0, kMaxGridCols, element, "col");
    if (GetAttributeNoCase(element, "colwidth", &text))
        m_colWidth = ClampCellSize(AttributeToInt(text, kDefaultCellSize), element, "colwidth");
    if (GetAttributeNoCase(element, "rowheight", &text))
        m_rowHeight = ClampCellSize(AttributeToInt(text, kDefaultCellSize), element, "rowheight");
}

void CPanel::UpdateLocks()
{
    for (CBaseCtrl* control : m_controls)
        control->UpdateLock();
}

void CPanel::ForgetTitleBars()
{
    for (const auto& group : m_groups)
        group->ForgetTitleBar();
}

void CPanel::NoteSkippedIndicator(const wxXmlNode* element)
{
    // Only the first skipped indicator of a load is logged, because Load clears the flag before
    // placement begins.
    if (m_skippedIndicatorNoted)
        return;
    m_skippedIndicatorNoted = true;
    wxLogInfo("Indicator %s is not available in this build, skipped in panel '%s' at %s", element->GetName(), m_name,
              NodeLocation(element));
}
