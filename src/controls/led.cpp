/*
 * Binds an LED to its own links. The link callbacks store the value text and whether there is one
 * under the lock, set a change flag and refresh the control. On the GUI thread, Update turns a
 * flagged change into the style's image for that value and drops the cached bitmap; GetImageSize,
 * GetOffset and Draw then work from that image. Read builds the LED, lets Create look up its style
 * by `id` and read its links, and then hands it to the control.
 */
#include "controls/led.h"

#include <wx/log.h>
#include <wx/xml/xml.h>

#include "controls/base_ctrl.h"
#include "links/host_list.h"
#include "links/link_set.h"
#include "theme/led_style.h"
#include "theme/style_registry.h"

const char* const CLed::kDefaultId = "default";

CLed::CLed(CBaseCtrl& control) : m_control(control), m_links(std::make_unique<CLinkSet>(CHostList::Get(), this))
{
    m_links->SetCallbacks(&CLed::OnValue, &CLed::OnValueLost);
}

CLed::~CLed()
{
    // Waits for a callback in progress and lets no other start before the fields go.
    m_links->SetCallbacks(nullptr, nullptr);
}

void CLed::Read(CBaseCtrl& control, wxXmlNode* element)
{
    auto led = std::make_unique<CLed>(control);
    led->Create(element);
    control.AddLed(std::move(led));
}

void CLed::Create(wxXmlNode* element)
{
    const wxString id = element->GetAttribute("id", kDefaultId);
    const CStyleRegistry* registry = CStyleRegistry::Get();
    // Without a registry or a matching style the LED still reads its links, but both callbacks
    // return at once, so m_image stays null and nothing is ever drawn.
    m_style = registry ? registry->GetLedStyle(id) : nullptr;
    if (!m_style)
        wxLogError("Led id %s not found in style !", id);
    m_links->Init(element);
}

void CLed::OnValue()
{
    if (!m_style)
        return;
    wxString value;
    const bool hasValue = CLinkSet::GetValueString(m_links->GetLinks(), value) >= 0;
    Store(hasValue, value);
}

void CLed::OnValueLost()
{
    if (m_style)
        Store(false, wxString());
}

void CLed::Store(bool hasValue, const wxString& value)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_hasValue = hasValue;
        m_value = value;
        m_changed = true;
    }
    m_control.Refresh();
}

void CLed::Update()
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_changed)
        return;
    m_changed = false;
    // A value without an image of its own still gets whatever GetImage returns for it; a lost
    // value clears the image.
    m_image = m_style && m_hasValue ? &m_style->GetImage(m_value) : nullptr;
    m_cache = wxNullBitmap;
}

wxSize CLed::GetImageSize() const
{
    // A zero size tells the control there is nothing to show.
    if (!m_image || !m_image->IsOk())
        return wxSize(0, 0);
    return m_image->GetSize();
}

wxPoint CLed::GetOffset() const
{
    return m_style ? wxPoint(m_style->GetPosX(), m_style->GetPosY()) : wxPoint(0, 0);
}

void CLed::Draw(wxDC& dc, int x, int y)
{
    if (m_image)
        m_image->DrawAt(dc, x, y, &m_cache);
}
