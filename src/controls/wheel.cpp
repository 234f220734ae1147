#include "controls/wheel.h"

#include <climits>
#include <cmath>

#include <wx/log.h>
#include <wx/xml/xml.h>

#include "controls/attribute_no_case.h"
#include "links/link_set.h"
#include "theme/led_style.h"
#include "theme/style_registry.h"

const char* const CWheel::kKind = "wheel";

namespace
{
bool IsFalseText(const wxString& text)
{
    return text.CmpNoCase("false") == 0 || text == "0";
}

// A border width that is not a decimal integer leaves the width as it was.
void ReadBorder(const wxString& text, int& border)
{
    long value = 0;
    if (text.ToLong(&value, 10) && value >= INT_MIN && value <= INT_MAX)
        border = static_cast<int>(value);
}
}  // namespace

// The query's worker only queues the answers' handling to the GUI thread.
CWheel::CWheel(wxWindow* parent, CPanel* panel, CGroup* group)
    : CButton(parent, panel, group),
      m_rangeQuery(CRangeQuery::kRange | CRangeQuery::kLogScale | CRangeQuery::kStep,
                   [this] { CallAfter(&CWheel::ApplyRangeAnswers); })
{
    SetHoldMode(false);
    UnbindPointerHandlers();
    Bind(wxEVT_ENTER_WINDOW, &CWheel::OnEnterWindow, this);
    Bind(wxEVT_LEAVE_WINDOW, &CWheel::OnLeaveWindow, this);
    Bind(wxEVT_LEFT_DOWN, &CWheel::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CWheel::OnLeftUp, this);
    Bind(wxEVT_MOTION, &CWheel::OnMotion, this);
    Bind(wxEVT_MOUSEWHEEL, &CWheel::OnMouseWheel, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CWheel::OnCaptureLost, this);
    // The wheel has no action: it writes while it is turned.
    Bind(wxEVT_BUTTON, [](wxCommandEvent&) {});
    // A range worker still asking the device is waited for while the wheel is whole: its end queues an event here.
    Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& event) {
        if (event.GetEventObject() == this)
            m_rangeQuery.Join();
        event.Skip();
    });
    ApplyStyleOf(kKind);
}

// The callbacks stop and the range worker ends before any part of the wheel goes; the link set goes with the base.
CWheel::~CWheel()
{
    StopLinkCallbacks();
    m_rangeQuery.Join();
    if (HasCapture())
        wxWindow::ReleaseMouse();
}

void CWheel::ApplyStyle(const wxXmlNode* entry)
{
    CButton::ApplyStyle(entry);
    if (!entry || !CStyleRegistry::Get())
        return;
    for (const wxXmlAttribute* attribute = entry->GetAttributes(); attribute; attribute = attribute->GetNext())
        ReadStyleAttribute(attribute->GetName().Lower(), attribute->GetValue());
    if (m_sliderLed)
        m_sliderImage = m_sliderLed->GetImage("slider");
    m_scaledSlider = CImage();
    m_sliderBitmap = wxBitmap();
    m_hasSlider.store(m_sliderImage.IsOk(), std::memory_order_release);
    m_outsideWindow = m_outsideWindowStyle;
}

void CWheel::ReadStyleAttribute(const wxString& name, const wxString& value)
{
    const CStyleRegistry& registry = *CStyleRegistry::Get();
    if (name == "wheelborder")
        m_wheelBorder = registry.GetBackground(value);
    else if (name == "wheel")
    {
        m_wheel = registry.GetBackground(value);
        m_rotateImage = m_wheel.GetSlotImage(CBackground::M);
        m_rotateCache = CImage();
    }
    else if (name == "borderlr")
        ReadBorder(value, m_borderLR);
    else if (name == "bordertb")
        ReadBorder(value, m_borderTB);
    else if (name == "slider")
        m_sliderLed = registry.GetLedStyle(value);
    else if (name == "outsidewindow")
        m_outsideWindowStyle = !IsFalseText(value);
}

void CWheel::ReadAttributes(wxXmlNode* element)
{
    CButton::ReadAttributes(element);
    wxString text;
    if (GetAttributeNoCase(element, "step", &text))
        m_scale.SetGivenStep(text);
    m_outsideWindow = m_outsideWindowStyle;
    if (GetAttributeNoCase(element, "outsidewindow", &text))
        m_outsideWindow = !IsFalseText(text);
}

// The first value also means the range can be asked for: the GUI thread starts the query, not this callback.
void CWheel::OnLinkValue()
{
    CButton::OnLinkValue();
    if (m_hasSlider.load(std::memory_order_acquire))
        Refresh(false);
    if (m_rangeKnown.load(std::memory_order_acquire))
        return;
    m_rangeQuery.NoteNeeded();
    if (!m_rangeWanted.exchange(true, std::memory_order_acq_rel))
        CallAfter([this] {
            m_rangeWanted.store(false, std::memory_order_release);
            RequestRange(false);
        });
}

void CWheel::SetLocked(bool locked)
{
    if (locked)
        EndDrag();
    CButton::SetLocked(locked);
}

double CWheel::ReadValue(bool noteRangeNeeded)
{
    wxString text;
    if (CLinkSet::GetValueString(GetLinkSet().GetLinks(), text) < 0)
    {
        SetError(true);
        return std::numeric_limits<double>::quiet_NaN();
    }
    SetError(false);
    const double value = m_scale.ReadValue(text);
    RequestRange(noteRangeNeeded);
    return value;
}

void CWheel::RequestRange(bool noteNeeded)
{
    wxASSERT(wxIsMainThread());
    if (m_rangeKnown.load(std::memory_order_acquire) || GetLinkSet().GetLinks().empty())
        return;
    if (noteNeeded)
        m_rangeQuery.NoteNeeded();
    m_rangeQuery.Start(GetLinkSet().GetLinks().front());
}

// The answers are taken once and kept for the life of the wheel, even when the range they give is unreadable
// (asking again would not change the device's answer); the slider is drawn again from the last value.
void CWheel::ApplyRangeAnswers()
{
    CRangeQuery::CAnswers answers;
    if (m_rangeKnown.load(std::memory_order_acquire) || !m_rangeQuery.GetAnswers(answers))
        return;
    m_rangeKnown.store(true, std::memory_order_release);
    bool warnLinearLog = false;
    const wxString* logScale = answers.m_logScaleAnswered ? &answers.m_logScale : nullptr;
    const wxString* step = answers.m_stepAnswered ? &answers.m_step : nullptr;
    if (!m_scale.SetDeviceAnswers(answers.m_range, logScale, step, warnLinearLog))
        return;
    if (warnLinearLog)
        wxLogWarning("Wheel range %s can not be shown on a log scale, linear scale used", answers.m_range);
    Refresh(false);
}

void CWheel::WriteValue(double value)
{
    wxString current;
    if (CLinkSet::GetValueString(GetLinkSet().GetLinks(), current) < 0)
    {
        SetError(true);
        return;
    }
    SetError(false);
    wxString text;
    if (!m_scale.FormatValue(value, text))
        return;
    GetLinkSet().SetValueString(text);
    Refresh(false);
    Update();
}
