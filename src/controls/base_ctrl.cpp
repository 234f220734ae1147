/*
 * Base of a panel's controls. The window joins its panel's control list when built, reads spans,
 * password and indicator children from a panel-document element, and takes fonts, backgrounds and
 * spacing from the style registry. Link callbacks from host threads may set the atomic error and
 * lock flags. Refreshes asked for from other threads are merged into one queued
 * EVT_CONTROL_REFRESH, which is handled on the main thread. Destruction stops the link callbacks
 * first (also on the window's destroy event), then drops links and indicators, then leaves the
 * panel's list.
 */
#include "controls/base_ctrl.h"

#include <algorithm>

#include <wx/dcmemory.h>
#include <wx/log.h>
#include <wx/xml/xml.h>

#include "controls/attribute_no_case.h"
#include "controls/control_kinds.h"
#include "controls/current_password.h"
#include "controls/grid_limits.h"
#include "controls/group.h"
#include "controls/indicator.h"
#include "controls/panel.h"
#include "links/host_list.h"
#include "links/link_set.h"
#include "storage/xml_helpers.h"
#include "theme/style_registry.h"

wxDEFINE_EVENT(EVT_CONTROL_REFRESH, wxCommandEvent);

namespace
{
// The rectangle of an off-thread refresh is dropped; saying so once per run is enough.
std::atomic<bool> g_rectWarningGiven{false};
}  // namespace

CBaseCtrl::CBaseCtrl(wxWindow* parent, CPanel* panel, CGroup* group)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxSize(0, 0), wxTAB_TRAVERSAL | wxNO_BORDER, "panel"),
      m_panel(panel),
      m_group(group),
      m_links(std::make_unique<CLinkSet>(CHostList::Get(), this))
{
    // With this background style the toolkit does not erase the window, so the paint handler must
    // cover the whole area.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (m_group)
    {
        // The top band starts at the group's title height, and a style entry "group" with a height
        // can later replace it. SetGridCell recomputes the slice index.
        m_topBand = m_group->GetTitleHeight();
        m_sliceIndex = m_group->TakeSlice();
    }
    // The base OnLinkValue does nothing, and OnLinkError puts the control in error.
    m_links->SetCallbacks(&CBaseCtrl::OnLinkValue, &CBaseCtrl::OnLinkError);
    if (m_panel)
        m_panel->m_controls.push_back(this);
    Bind(wxEVT_PAINT, &CBaseCtrl::OnPaint, this);
    Bind(EVT_CONTROL_REFRESH, &CBaseCtrl::OnControlRefresh, this);
    Bind(wxEVT_DESTROY, &CBaseCtrl::OnWindowDestroy, this);
}

// The links go first, so that no host thread calls into a half-destroyed control; then the control leaves the
// panel's list, which the lock and password code walks.
CBaseCtrl::~CBaseCtrl()
{
    StopLinkCallbacks();
    m_links.reset();
    m_infos.clear();
    m_leds.clear();
    DetachFromPanel();
}

// A host thread may be inside a callback of this control: it must be done before the destructors change the
// object under it.
void CBaseCtrl::OnWindowDestroy(wxWindowDestroyEvent& event)
{
    // Only this window's own destroy event stops the callbacks; Skip lets other handlers still see
    // it.
    if (event.GetEventObject() == this)
        StopLinkCallbacks();
    event.Skip();
}

void CBaseCtrl::StopLinkCallbacks()
{
    m_links->SetCallbacks(nullptr, nullptr);
}

void CBaseCtrl::DetachFromPanel()
{
    if (!m_panel)
        return;
    auto& controls = m_panel->m_controls;
    // Removes every occurrence of this control. Clearing m_panel makes a second call do nothing.
    controls.erase(std::remove(controls.begin(), controls.end(), this), controls.end());
    m_panel = nullptr;
    m_group = nullptr;
}

void CBaseCtrl::ApplyStyleOf(const wxString& kind)
{
    CStyleRegistry* registry = CStyleRegistry::Get();
    ApplyStyle(registry ? registry->GetStyle(kind) : nullptr);
}

void CBaseCtrl::ApplyStyle(const wxXmlNode* entry)
{
    if (!entry)
        return;
    // Global entries are read only when the kind has its own entry, and they come after it. The
    // lock and error overlays and the group height therefore come from the globals alone.
    ReadStyleAttributes(entry);
    ReadGlobalEntries();
}

void CBaseCtrl::ReadStyleAttributes(const wxXmlNode* entry)
{
    const CStyleRegistry* registry = CStyleRegistry::Get();
    wxString text;
    if (GetAttributeNoCase(entry, "font", &text))
        m_font = registry->GetFont(text);
    if (GetAttributeNoCase(entry, "smallfont", &text))
        m_smallFont = registry->GetFont(text);
    if (GetAttributeNoCase(entry, "background", &text))
        m_background = registry->GetBackground(text);
    // Attributes that are absent leave the current values. kDefaultInfoSpacing is the fallback
    // handed to AttributeToInt.
    if (GetAttributeNoCase(entry, "info-hspace", &text))
        m_infoSpacing = AttributeToInt(text, kDefaultInfoSpacing);
}

// Every control reads the global entries after its own, each missing one reported once per control.
void CBaseCtrl::ReadGlobalEntries()
{
    const CStyleRegistry* registry = CStyleRegistry::Get();
    wxString text;
    // An empty background attribute leaves the overlay as it was.
    if (const wxXmlNode* lock = registry->GetStyle("lock"))
        if (GetAttributeNoCase(lock, "background", &text) && !text.empty())
            m_lockOverlay = registry->GetBackground(text);
    if (const wxXmlNode* error = registry->GetStyle("error"))
        if (GetAttributeNoCase(error, "background", &text) && !text.empty())
            m_errorOverlay = registry->GetBackground(text);
    if (const wxXmlNode* group = registry->GetStyle("group"))
        if (GetAttributeNoCase(group, "height", &text) && !text.empty())
            m_topBand = ClampTitleHeight(AttributeToInt(text, CGroup::kDefaultTitleHeight), group, "height");
}

void CBaseCtrl::ReadAttributes(wxXmlNode* element)
{
    wxASSERT(wxIsMainThread());
    wxString text;
    // The pixel size is the panel's cell size times the spans. For example, a column width of 80
    // with colspan 2 and a row height of 40 with rowspan 1 give 160×40. Setting the minimum size
    // too keeps layouts from shrinking the control.
    if (GetAttributeNoCase(element, "rowspan", &text))
        m_rowSpan = ClampSpan(AttributeToInt(text, 1), element, "rowspan");
    if (GetAttributeNoCase(element, "colspan", &text))
        m_colSpan = ClampSpan(AttributeToInt(text, 1), element, "colspan");
    if (GetAttributeNoCase(element, "info-space", &text))
        m_infoSpacing = AttributeToInt(text, kDefaultInfoSpacing);
    // Read with the case-sensitive lookup, unlike the other attributes. UpdateLock runs straight
    // after so that the lock state matches the new password.
    m_password = element->GetAttribute("pwd");
    UpdateLock();
    // Without a panel there is no cell size, and the control keeps its size.
    if (!m_panel)
        return;
    const wxSize size(m_panel->GetColWidth() * m_colSpan, m_panel->GetRowHeight() * m_rowSpan);
    SetMinSize(size);
    SetSize(size);
}

void CBaseCtrl::OnLinkValue() {}

void CBaseCtrl::OnLinkError()
{
    SetError(true);
}

void CBaseCtrl::ReadChildren(wxXmlNode* element)
{
    // The error is cleared only when Init returns 1; any other result leaves the flag as it was.
    if (m_links->Init(element) == 1)
        SetError(false);
    ReadIndicatorChildren(element);
    // Runs after the indicator children are read, because reading them is what adds infos.
    if (HasInfos())
        GiveInfosTheirHeight();
}

void CBaseCtrl::GiveInfosTheirHeight()
{
    MeasureLabel();
    const wxSize size = GetClientSize();
    const wxRect content = ContentRect(size.x, size.y);
    // For example, content height 100, top band 20 and label height 30 leave 50 for each info. The
    // label counts only when there are label lines.
    const int labelHeight = GetLabelLines().empty() ? 0 : m_labelHeight;
    for (auto& info : m_infos)
        info->SetAvailableHeight(content.height - m_topBand - labelHeight);
}

int CBaseCtrl::GetRowSpan() const
{
    return m_rowSpan;
}

int CBaseCtrl::GetColSpan() const
{
    return m_colSpan;
}

void CBaseCtrl::SetError(bool error)
{
    // exchange returns the old value, so a repaint is asked for only on a real change; Refresh
    // makes this callable from any thread.
    if (m_error.exchange(error, std::memory_order_acq_rel) != error)
        Refresh(true);
}

void CBaseCtrl::SetLocked(bool locked)
{
    if (m_locked.exchange(locked, std::memory_order_acq_rel) != locked)
        Refresh(true);
}

void CBaseCtrl::UpdateLock()
{
    wxASSERT(wxIsMainThread());
    // Locked only when a password is set and it does not match the current one; an empty password
    // never locks.
    SetLocked(!m_password.empty() && !MatchesCurrentPassword(m_password));
}

void CBaseCtrl::Refresh(bool eraseBackground, const wxRect* rect)
{
    if (wxIsMainThread())
    {
        wxPanel::Refresh(eraseBackground, rect);
        return;
    }
    // Off the main thread the rectangle is dropped, with a single warning per run. An erase
    // request survives in m_pendingErase.
    if (rect && !g_rectWarningGiven.exchange(true))
        wxLogWarning("CBaseCtrl::Refresh from thread does not supports rect");
    if (eraseBackground)
        m_pendingErase.store(true, std::memory_order_release);
    // Only the first request while one is pending queues an event. For example, three thread
    // refreshes before the main thread runs give one repaint, with erasing if any of them asked
    // for it.
    if (m_refreshPending.exchange(true, std::memory_order_acq_rel))
        return;
    auto* event = new wxCommandEvent(EVT_CONTROL_REFRESH, GetId());
    event->SetInt(eraseBackground ? 1 : 0);
    wxQueueEvent(this, event);
}

// The pending flag is cleared before the refresh, so a change that arrives while the window repaints queues a
// new event and is never lost.
void CBaseCtrl::OnControlRefresh(wxCommandEvent& event)
{
    m_refreshPending.store(false, std::memory_order_release);
    const bool erase = m_pendingErase.exchange(false, std::memory_order_acq_rel) || event.GetInt() != 0;
    wxPanel::Refresh(erase);
}

wxArrayString CBaseCtrl::GetLabelLines() const
{
    // Returns a copy taken under the lock, so callers never read the shared array unguarded.
    wxCriticalSectionLocker locker(m_lock);
    return m_labelLines;
}

void CBaseCtrl::SetLabelLines(const wxArrayString& lines)
{
    wxCriticalSectionLocker locker(m_lock);
    m_labelLines = lines;
}

void CBaseCtrl::MeasureLabel()
{
    wxASSERT(wxIsMainThread());
    // Reset first so that a control without lines measures 0. Otherwise the height is the sum of
    // each line's text height, using the small font when infos exist and the normal system font
    // when no font is set.
    m_labelHeight = 0;
    const wxArrayString lines = GetLabelLines();
    if (lines.empty())
        return;
    wxMemoryDC dc;
    CFont* font = HasInfos() ? m_smallFont : m_font;
    dc.SetFont(font ? static_cast<const wxFont&>(*font) : *wxNORMAL_FONT);
    for (const wxString& line : lines)
        m_labelHeight += dc.GetTextExtent(line).y;
}

void CBaseCtrl::SetGridCell(int row, int column)
{
    // The slice is relative to the group's first column. For example, first column 3 and column 5
    // give slice 2, which replaces the slice taken in the constructor.
    m_gridRow = row;
    m_gridColumn = column;
    if (m_group)
        m_sliceIndex = column - m_group->GetFirstColumn();
}

void CBaseCtrl::AddInfo(std::unique_ptr<CInfoIndicator> info)
{
    m_infos.push_back(std::move(info));
}

void CBaseCtrl::AddLed(std::unique_ptr<CLedIndicator> led)
{
    m_leds.push_back(std::move(led));
}

// `link` and `seq` children belong to the link set; indicators are read by their kind's reader, or skipped when
// this build has none.
void CBaseCtrl::ReadIndicatorChildren(wxXmlNode* element)
{
    for (wxXmlNode* child = element->GetChildren(); child; child = child->GetNext())
    {
        // Text and comment nodes are skipped. An unknown tag is logged with its location and
        // reading goes on; an indicator without a reader is handed to the panel, or dropped when
        // there is no panel.
        if (child->GetType() != wxXML_ELEMENT_NODE)
            continue;
        const wxString& name = child->GetName();
        if (name.CmpNoCase("link") == 0 || name.CmpNoCase("seq") == 0)
            continue;
        const bool indicator = name.CmpNoCase("led") == 0 || name.CmpNoCase("info") == 0;
        if (!indicator)
            wxLogError("Unexpected tag %s in control at %s", name, NodeLocation(child));
        else if (const IndicatorReader* reader = FindIndicatorKind(name))
            (*reader)(*this, child);
        else if (m_panel)
            m_panel->NoteSkippedIndicator(child);
    }
}
