/*
 * Builds a group's title bar. ApplyStyle and ReadElement set the height, background, font and
 * title. DrawTitleBar renders the bar into a cached bitmap. The window background behind the
 * group's grid cells is drawn first, then the title text, then the group background to the right
 * of the text. The cache is kept only once the host window's composed background exists.
 */
#include "controls/group.h"

#include <wx/dcmemory.h>
#include <wx/log.h>
#include <wx/window.h>
#include <wx/xml/xml.h>

#include "controls/attribute_no_case.h"
#include "controls/control_host.h"
#include "controls/grid_limits.h"
#include "controls/panel.h"
#include "links/host_list.h"
#include "links/link_set.h"
#include "storage/xml_helpers.h"
#include "theme/style_registry.h"

CGroup::CGroup(CPanel* panel, int row, int firstColumn)
    : m_panel(panel),
      m_links(std::make_unique<CLinkSet>(CHostList::Get(), this)),
      m_row(row),
      m_firstColumn(firstColumn),
      m_endColumn(firstColumn)
{
    // Adds the group to its panel's group list when there is a panel.
    if (m_panel)
        m_panel->m_groups.emplace_back(this);
}

CGroup::~CGroup() = default;

void CGroup::ApplyStyle(const wxXmlNode* entry)
{
    const CStyleRegistry* registry = CStyleRegistry::Get();
    if (!entry || !registry)
        return;
    wxString text;
    // A height that does not parse falls back to kDefaultTitleHeight, and is then clamped.
    // Attributes that are absent leave the field unchanged.
    if (GetAttributeNoCase(entry, "height", &text))
        m_titleHeight = ClampTitleHeight(AttributeToInt(text, kDefaultTitleHeight), entry, "height");
    if (GetAttributeNoCase(entry, "background", &text))
        m_background = registry->GetBackground(text);
    if (GetAttributeNoCase(entry, "font", &text))
        m_font = registry->GetFont(text);
}

void CGroup::ReadElement(wxXmlNode* element)
{
    GetAttributeNoCase(element, "title", &m_title);
    m_links->Init(element);
}

wxSize CGroup::GetTitleBarSize() const
{
    const int colWidth = m_panel ? m_panel->GetColWidth() : 0;
    // Example: 3 columns of 100 pixels give a bar 306 wide. While m_endColumn equals
    // m_firstColumn, the bar is 6 wide.
    return wxSize((m_endColumn - m_firstColumn) * colWidth + 6, m_titleHeight);
}

void CGroup::DrawTitleBar(wxDC& dc, int x)
{
    wxASSERT(wxIsMainThread());
    const wxSize size = GetTitleBarSize();
    if (size.x < 1 || size.y < 1)
        return;
    // An incomplete bar is rendered again on every draw until the window background was available.
    if (!m_complete)
        RenderTitleBar(size);
    if (m_header.IsOk())
        dc.DrawBitmap(m_header, x, 0, true);
}

// The bar is kept only once the window background could be drawn into it; until then every use renders it anew.
void CGroup::RenderTitleBar(const wxSize& size)
{
    wxBitmap bar(size.x, size.y);
    wxMemoryDC dc(bar);
    const bool complete = DrawWindowBackgroundInto(dc, size);
    wxCoord titleWidth = 0;
    DrawTitleText(dc, titleWidth);
    // Example: a 306-wide bar with an 80-pixel title draws the background from x 86 with width
    // 211. A title too wide leaves it out.
    const int backgroundWidth = size.x - titleWidth - 15;
    if (!m_background.IsEmpty() && backgroundWidth > 0)
        m_background.Draw(dc, titleWidth + 6, 0, backgroundWidth, m_titleHeight);
    // Deselecting the bitmap from the memory DC before it is copied into m_header.
    dc.SelectObject(wxNullBitmap);
    m_header = bar;
    m_complete = complete;
}

bool CGroup::DrawWindowBackgroundInto(wxDC& dc, const wxSize& size)
{
    wxWindow* window = m_panel ? m_panel->GetWindow() : nullptr;
    // Cleared first, so a bar drawn without the host background still has a filled colour.
    dc.SetBackground(wxBrush(window ? window->GetBackgroundColour() : *wxBLACK));
    dc.Clear();
    CControlHost* host = dynamic_cast<CControlHost*>(window);
    // Logs only on the first failure, then returns false so that m_complete stays false.
    if (!host || !host->GetWindowBackground().GetComposedImage().IsOk())
    {
        if (!m_notReadyReported)
            wxLogError("Group can not draw now...");
        m_notReadyReported = true;
        return false;
    }
    CBackground& background = host->GetWindowBackground();
    const wxPoint origin = host->GetGridOrigin();
    // Example: origin (10,20), column 2, row 1, cells 100 by 50 give (210,70). The negative offset
    // puts that pixel of the window background at the bar's corner.
    const int x = origin.x + m_firstColumn * m_panel->GetColWidth();
    const int y = origin.y + m_row * m_panel->GetRowHeight();
    background.GetComposedImage().DrawClipped(dc, -x, -y, wxRect(size), &background.GetComposedBitmap());
    return true;
}

void CGroup::DrawTitleText(wxDC& dc, wxCoord& titleWidth) const
{
    dc.SetFont(m_font ? static_cast<const wxFont&>(*m_font) : *wxNORMAL_FONT);
    dc.SetTextForeground(m_font ? m_font->GetTextColour() : *wxBLACK);
    wxCoord height = 0;
    dc.GetTextExtent(m_title, &titleWidth, &height);
    // Bottom-aligns the text: a 24-pixel band and 16-pixel text put it at y 8. Text taller than
    // the band starts at 0.
    const int y = m_titleHeight - height > 0 ? m_titleHeight - height : 0;
    dc.DrawText(m_title, 3, y);
}
