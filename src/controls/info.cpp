// CInfo: reading the element, the link callbacks and the GUI thread's share of a new value.
#include "controls/info.h"

#include <wx/dcmemory.h>
#include <wx/log.h>
#include <wx/xml/xml.h>

#include "controls/base_ctrl.h"
#include "controls/led.h"
#include "controls/range_query.h"
#include "links/host_list.h"
#include "links/link_set.h"
#include "theme/font.h"
#include "theme/info_style.h"
#include "theme/led_style.h"
#include "theme/style_registry.h"
#include "theme/vu_style.h"

namespace
{
// Looks the style up again on each call; null when there is no registry or it has no info style.
// ReadVu and ReadLed run only after Create found a style, so they use it unchecked.
CInfoStyle* InfoStyle()
{
    const CStyleRegistry* registry = CStyleRegistry::Get();
    return registry ? registry->GetInfoStyle() : nullptr;
}
}  // namespace

// The link set is built with this info as its target; it calls OnValue and OnValueLost on
// whichever thread changes a link's value.
CInfo::CInfo(CBaseCtrl& control)
    : m_control(control), m_links(std::make_unique<CLinkSet>(CHostList::Get(), this))
{
    m_links->SetCallbacks(&CInfo::OnValue, &CInfo::OnValueLost);
}

CInfo::~CInfo()
{
    // No callback may run once the fields start to go, and the range worker must end before the link it asks.
    m_links->SetCallbacks(nullptr, nullptr);
    m_range.reset();
}

// Only a missing info style keeps the info off the control. An info whose Create stops early (no
// type, unknown type, no VU style) is still added with TYPE_NONE, and its callbacks return at
// once.
void CInfo::Read(CBaseCtrl& control, wxXmlNode* element)
{
    if (!InfoStyle())
        return;
    auto info = std::make_unique<CInfo>(control);
    info->Create(element);
    control.AddInfo(std::move(info));
}

void CInfo::Create(wxXmlNode* element)
{
    CInfoStyle* style = InfoStyle();
    if (!style)
        return;
    wxString type;
    if (!element->GetAttribute("type", &type))
    {
        wxLogError("Info: type not defined!");
        return;
    }
    // An LED info keeps TYPE_LED even when its style id is not found; its callbacks then return
    // early because m_led is null.
    if (type == "vu")
    {
        if (!ReadVu(element))
            return;
        m_type = TYPE_VU;
    }
    else if (type == "led")
    {
        ReadLed(element);
        m_type = TYPE_LED;
    }
    else if (type == "text")
    {
        m_font = style->GetTextFont();
        m_type = TYPE_TEXT;
    }
    else
    {
        wxLogError("Invalid Info type %s!", type);
        return;
    }
    // Only ReadVu reads a label, so only a labelled VU info is measured here; a text info has a
    // font but an empty label.
    if (!m_label.empty() && m_font)
        MeasureLabel();
    // Reached only when the type was accepted; an info with no type, an unknown type or a VU type
    // without a VU style never reads its links.
    m_links->Init(element);
}

// Without a VU style the info stays empty, and silent.
bool CInfo::ReadVu(wxXmlNode* element)
{
    // Returns before anything is read, so Create leaves the info at TYPE_NONE.
    const CVuStyle* vu = InfoStyle()->GetVuStyle();
    if (!vu)
        return false;
    // Only the background part of the VU style is copied; its top and bottom borders are taken now
    // for BarBandHeight.
    m_background = static_cast<const CBackground&>(*vu);
    if (!m_background.IsEmpty())
    {
        m_borderTop = m_background.GetLeftTop().y;
        m_borderBottom = m_background.GetRightBottom().y;
    }
    m_barLed = vu->GetLed("vu");
    m_peakLed = vu->GetLed("peak");
    // A missing LED leaves its image null; DrawVu then draws nothing without a bar image and no
    // markers without a peak image.
    m_barImage = m_barLed ? &m_barLed->GetImage("vu") : nullptr;
    m_peakImage = m_peakLed ? &m_peakLed->GetImage("peak") : nullptr;
    if (element->GetAttribute("label", &m_label))
    {
        m_font = vu->GetLabelFont();
        wxString position;
        // An absent `label-position`, or one that converts to -1, falls back to the VU style's
        // position.
        const int given =
            element->GetAttribute("label-position", &position) ? CVuStyle::LabelPositionFromString(position) : -1;
        m_labelPosition = given == -1 ? vu->GetLabelPosition() : given;
    }
    // The worker's callback only refreshes the control; the next Update takes the answer.
    m_range = std::make_unique<CRangeQuery>(CRangeQuery::kRange, [this] { m_control.Refresh(); });
    return true;
}

bool CInfo::ReadLed(wxXmlNode* element)
{
    const wxString id = element->GetAttribute("id", CLed::kDefaultId);
    m_led = InfoStyle()->GetLed(id);
    if (!m_led)
        wxLogError("Led id %s not found in style !", id);
    return m_led != nullptr;
}

void CInfo::MeasureLabel()
{
    wxMemoryDC dc;
    dc.SetFont(*m_font);
    dc.GetTextExtent(m_label, &m_labelWidth, &m_labelHeight);
}

void CInfo::SetAvailableHeight(int height)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_availableHeight = height;
}

// Example: an available height of 40 with borders of 2 and 3 gives a band 35 high for the bars;
// the result can be negative when the band is smaller than the borders.
int CInfo::BarBandHeight() const
{
    return m_availableHeight - m_borderTop - m_borderBottom;
}

void CInfo::OnValue()
{
    if (m_type == TYPE_NONE || (m_type == TYPE_LED && !m_led))
        return;
    wxString text;
    // A negative result from GetValueString means the links have no value; the text is then
    // dropped.
    const bool hasValue = CLinkSet::GetValueString(m_links->GetLinks(), text) >= 0;
    if (m_type == TYPE_VU)
    {
        ValueOfVu(hasValue, text);
        return;
    }
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_hasValue = hasValue;
        m_text = hasValue ? text : wxString();
        m_changed = true;
    }
    // The refresh comes after the lock is released.
    m_control.Refresh();
}

// The range is never asked here: the callback only notes that it is needed, and the GUI thread asks on a worker.
void CInfo::ValueOfVu(bool hasValue, const wxString& text)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_hasValue = hasValue;
        if (!hasValue)
        {
            m_text.clear();
            return;
        }
        m_text = text;
        // The range is taken only while the meter has none, so once per run of values until a
        // loss.
        if (!m_meter.HasRange())
            TakeRange();
        // The levels are scaled to the bar band's height, so they are pixel heights that DrawVu
        // uses directly.
        m_meter.SetValue(text, BarBandHeight());
    }
    m_control.Refresh();
}

// The cached answer when there is one, else a note for the GUI thread. The info's lock is held.
void CInfo::TakeRange()
{
    CRangeQuery::CAnswers answers;
    if (m_range->GetAnswers(answers))
        m_meter.SetRangeText(answers.m_range);
    else
        m_range->NoteNeeded();
}

void CInfo::OnValueLost()
{
    if (m_type == TYPE_NONE || (m_type == TYPE_LED && !m_led))
        return;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_hasValue = false;
        m_text.clear();
        m_changed = true;
        if (m_type == TYPE_VU)
        {
            m_meter.Lose();
            m_range->Forget();
        }
    }
    m_control.Refresh();
}

void CInfo::Update()
{
    // The LED image is chosen only after a callback marked a change, and the cached bitmap of the
    // old image is dropped with it.
    if (m_type == TYPE_LED)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_changed)
            return;
        m_changed = false;
        m_image = m_led && m_hasValue ? &m_led->GetImage(m_text) : nullptr;
        m_imageCache = wxNullBitmap;
        return;
    }
    if (m_type != TYPE_VU)
        return;
    const auto& links = m_links->GetLinks();
    // Only the first link is offered to the range query, and null when there are none; this runs
    // on every VU pass.
    m_range->Start(links.empty() ? nullptr : links.front());
    // An answer that arrived since the last value: the levels are recomputed from that value.
    std::lock_guard<std::mutex> guard(m_lock);
    // Nothing to do once the meter has a range, or while there is no value to recompute from.
    if (m_meter.HasRange() || !m_hasValue)
        return;
    CRangeQuery::CAnswers answers;
    if (!m_range->GetAnswers(answers))
        return;
    m_meter.SetRangeText(answers.m_range);
    m_meter.SetValue(m_text, BarBandHeight());
}

wxString CInfo::GetText() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_text;
}

std::vector<int> CInfo::GetLevels() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_meter.GetLevels();
}

std::vector<int> CInfo::GetPeaks() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_meter.GetPeaks();
}

int CInfo::GetRangeQueryCount() const
{
    return m_range ? m_range->GetQueryCount() : 0;
}
