/*
 * Implements the skinned dialog frame: reading its style entry, running its own modal loop,
 * painting, and tracking the mouse so that a release over a button reaches OnButton. ShowModal
 * runs a wxGUIEventLoop while every other window is disabled, and keeps it in m_loop so that
 * EndDialog and a close request can end it. Every paint, full or partial, draws the background
 * piece first and the field or button over it. The mouse handlers keep m_current as the button
 * under the pointer, in hover or select state.
 */
#include "ui/base_dialog.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/evtloop.h>
#include <wx/utils.h>
#include <wx/xml/xml.h>

#include "theme/style_registry.h"
#include "ui/dialog_size_value.h"
#include "ui/text_dialog.h"

namespace
{
constexpr long kDialogStyle =
    wxFRAME_TOOL_WINDOW | wxFRAME_FLOAT_ON_PARENT | wxFULL_REPAINT_ON_RESIZE | wxBORDER_NONE | wxCLIP_CHILDREN;

// A function-local static, so one hook exists before any dialog and is shared by all of them.
CBaseDialog::ModalHook& InstalledHook()
{
    static CBaseDialog::ModalHook hook;
    return hook;
}

// The client area of each attached display, passed to PlaceNearPoint so the dialog stays on one of
// them.
std::vector<wxRect> DisplayAreas()
{
    std::vector<wxRect> areas;
    for (unsigned int i = 0; i < wxDisplay::GetCount(); ++i)
        areas.push_back(wxDisplay(i).GetClientArea());
    return areas;
}
}  // namespace

CBaseDialog::CBaseDialog(wxWindow* parent, const wxPoint& position)
    : wxFrame(parent, wxID_ANY, wxString(), position, wxDefaultSize, kDialogStyle, "frame")
{
    // Paint style plus the empty erase handler leave all drawing to OnPaint's buffered DC, so the
    // background is not erased before each paint.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // A frame without children gets no keys on GTK unless it takes the focus itself.
    SetCanFocus(true);
    Bind(wxEVT_PAINT, &CBaseDialog::OnPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    Bind(wxEVT_ENTER_WINDOW, &CBaseDialog::OnMouse, this);
    Bind(wxEVT_LEAVE_WINDOW, &CBaseDialog::OnMouse, this);
    Bind(wxEVT_MOTION, &CBaseDialog::OnMouse, this);
    Bind(wxEVT_LEFT_DOWN, &CBaseDialog::OnMouse, this);
    Bind(wxEVT_LEFT_UP, &CBaseDialog::OnMouse, this);
    Bind(wxEVT_CHAR, &CBaseDialog::OnChar, this);
    Bind(wxEVT_CLOSE_WINDOW, &CBaseDialog::OnClose, this);
    SetFocus();
}

CBaseDialog::~CBaseDialog()
{
    // Timers stop first so that no repeat calls OnButton during destruction; EndDialog then ends a
    // loop that may still be running.
    for (auto& button : m_buttons)
        button->StopRepeat();
    EndDialog(m_result);
}

CBaseDialog::ModalHook CBaseDialog::SetModalHook(ModalHook hook)
{
    // The old hook is returned so the caller can put it back afterwards.
    ModalHook previous = std::move(InstalledHook());
    InstalledHook() = std::move(hook);
    return previous;
}

const wxXmlNode* CBaseDialog::FindDialogStyle(const char* kind)
{
    const CStyleRegistry* styles = CStyleRegistry::Get();
    return styles ? styles->GetStyle(kind) : nullptr;
}

void CBaseDialog::ApplyDialogStyle(const wxXmlNode* entry)
{
    if (!entry)
        return;
    for (const wxXmlAttribute* attribute = entry->GetAttributes(); attribute; attribute = attribute->GetNext())
    {
        // Lowercased, so "Width" and "WIDTH" both set the width.
        const wxString name = attribute->GetName().Lower();
        const wxString& value = attribute->GetValue();
        if (name == "background")
        {
            CStyleRegistry* styles = CStyleRegistry::Get();
            // Without a registry the background becomes empty, and such a dialog paints plain
            // black.
            m_background = styles ? styles->GetBackground(value) : CBackground();
        }
        else if (name == "button-width")
            m_buttonWidth = DialogSizeValue(value);
        else if (name == "button-height")
            m_buttonHeight = DialogSizeValue(value);
        else if (name == "width")
            m_width = DialogSizeValue(value);
    }
}

int CBaseDialog::ShowModal()
{
    Show();
    Raise();
    SetFocus();
    // Reset before each run: the result stays cancel unless EndDialog sets another.
    m_result = wxID_CANCEL;
    m_done = false;
    {
        // This scope ends both the disabler and the loop before Hide, so the other windows are
        // enabled again when ShowModal returns.
        wxWindowDisabler others(this);
        wxGUIEventLoop loop;
        m_loop = &loop;
        // The hook is queued with CallAfter so that it runs inside the loop once events are
        // pumped; it is checked again because it may be cleared in the meantime.
        if (InstalledHook())
            CallAfter([this] {
                if (InstalledHook())
                    InstalledHook()(*this);
            });
        // Run is skipped when EndDialog already ran after the reset, because ScheduleExit acts
        // only on a running loop.
        if (!m_done)
            loop.Run();
        m_loop = nullptr;
    }
    // A button still held when the loop ends would otherwise keep repeating while the dialog is
    // hidden.
    for (auto& button : m_buttons)
        button->StopRepeat();
    Hide();
    return m_result;
}

void CBaseDialog::EndDialog(int result)
{
    m_result = result;
    m_done = true;
    // Without a running loop only m_done is recorded, and ShowModal then skips Run.
    if (m_loop && m_loop->IsRunning())
        m_loop->ScheduleExit();
}

// While modal, a close only ends the loop: the dialog object belongs to the code that waits in ShowModal.
void CBaseDialog::OnClose(wxCloseEvent& event)
{
    // Vetoed so the toolkit does not destroy the window while ShowModal still uses it.
    if (m_loop)
    {
        EndDialog(GetCloseResult());
        if (event.CanVeto())
            event.Veto();
        return;
    }
    if (m_modeless)
    {
        event.Skip();  // the toolkit destroys the window
        return;
    }
    // A modal dialog outside its loop is only hidden, because its creator owns it and deletes it.
    Hide();
    if (event.CanVeto())
        event.Veto();
}

wxPoint CBaseDialog::PlaceNear(int x, int y) const
{
    return PlaceNearPoint(wxPoint(x, y), GetSize(), DisplayAreas());
}

CButtonDialog* CBaseDialog::AddButton(std::unique_ptr<CButtonDialog> button)
{
    m_buttons.push_back(std::move(button));
    // The vector keeps ownership; the returned pointer stays valid for as long as the dialog
    // lives.
    return m_buttons.back().get();
}

CButtonDialog* CBaseDialog::FindButton(const wxString& label) const
{
    for (const auto& button : m_buttons)
    {
        // The first button in add order whose label matches exactly.
        if (button->GetLabel() == label)
            return button.get();
    }
    return nullptr;
}

DialogBorders CBaseDialog::GetBorders() const
{
    DialogBorders borders;
    // Without a background, the default-constructed borders are returned.
    if (m_background.IsEmpty())
        return borders;
    const wxSize leftTop = m_background.GetLeftTop();
    const wxSize rightBottom = m_background.GetRightBottom();
    // Left and top come from the l and t slot images, right and bottom from the r and b slot
    // images.
    borders.left = leftTop.x;
    borders.top = leftTop.y;
    borders.right = rightBottom.x;
    borders.bottom = rightBottom.y;
    return borders;
}

void CBaseDialog::OnPaint(wxPaintEvent&)
{
    wxBufferedPaintDC dc(this);
    PaintTo(dc);
}

void CBaseDialog::PaintTo(wxDC& dc)
{
    const wxSize size = GetClientSize();
    // Order matters: background, then the concrete dialog's fields, then the buttons on top.
    DrawBackgroundPiece(dc, wxRect(size));
    DrawFields(dc);
    for (auto& button : m_buttons)
        button->Draw(dc);
}

// The dialog's background under a rectangle, from its composition at the client size (composed once per size).
void CBaseDialog::DrawBackgroundPiece(wxDC& dc, const wxRect& rect)
{
    const wxSize size = GetClientSize();
    // Black fill when there is no background or no client area to compose for.
    if (m_background.IsEmpty() || size.x <= 0 || size.y <= 0)
    {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(*wxBLACK_BRUSH);
        dc.DrawRectangle(rect);
        return;
    }
    // Composed at the full client size rather than at rect, so each piece lines up with a full
    // paint; Prepare reuses the image while the size stays the same.
    m_background.Prepare(0, 0, size.x, size.y, true);
    // Only the part inside rect is drawn, from the cached bitmap.
    m_background.GetComposedImage().DrawClipped(dc, 0, 0, rect, &m_background.GetComposedBitmap());
}

void CBaseDialog::DrawButtonOver(wxDC& dc, CButtonDialog& button)
{
    DrawBackgroundPiece(dc, button.GetRect());
    button.Draw(dc);
}

void CBaseDialog::RedrawButton(CButtonDialog& button)
{
    // A hidden dialog is not drawn through a client DC; the next paint shows the current states.
    if (!IsShownOnScreen())
        return;
    wxClientDC dc(this);
    DrawButtonOver(dc, button);
}

void CBaseDialog::RedrawField(CTextDialog& field)
{
    if (!IsShownOnScreen())
        return;
    wxClientDC dc(this);
    DrawBackgroundPiece(dc, field.GetRect());
    field.Draw(dc);
}

void CBaseDialog::SetButtonState(CButtonDialog& button, int state)
{
    button.SetState(state);
    RedrawButton(button);
}

void CBaseDialog::OnMouse(wxMouseEvent& event)
{
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_LEAVE_WINDOW)
        Leave();
    else if (type == wxEVT_LEFT_DOWN)
        Press();
    else if (type == wxEVT_LEFT_UP)
        Release();
    else
        HoverAt(event.GetPosition());
    event.Skip();
}

void CBaseDialog::HoverAt(const wxPoint& point)
{
    // Moving inside the current button changes nothing, so a pressed button keeps its Select
    // state.
    if (m_current && m_current->GetRect().Contains(point))
        return;
    CButtonDialog* found = nullptr;
    for (auto& button : m_buttons)
    {
        if (button->GetRect().Contains(point))
        {
            found = button.get();
            break;
        }
    }
    // Leaving a button drops its press and its repeat and redraws it as Normal.
    if (m_current)
    {
        m_current->StopRepeat();
        SetButtonState(*m_current, CButtonDialog::Normal);
    }
    m_current = found;
    if (m_current)
        SetButtonState(*m_current, CButtonDialog::Hover);
}

void CBaseDialog::Leave()
{
    if (!m_current)
        return;
    m_current->StopRepeat();
    SetButtonState(*m_current, CButtonDialog::Normal);
    m_current = nullptr;
}

void CBaseDialog::Press()
{
    if (!m_current)
        return;
    if (m_current->GetState() == CButtonDialog::Hover)
        m_current->SetState(CButtonDialog::Select);
    RedrawButton(*m_current);
    if (m_current->HasRepeat())
        m_current->GetTimer()->StartRepeat();
}

void CBaseDialog::Release()
{
    if (!m_current)
        return;
    // OnButton comes last, after the redraw and the repeat stop, so a handler that ends or
    // rebuilds the dialog finds no timer running.
    if (m_current->GetState() == CButtonDialog::Select)
        m_current->SetState(CButtonDialog::Hover);
    RedrawButton(*m_current);
    m_current->StopRepeat();
    OnButton(*m_current);
}

void CBaseDialog::OnChar(wxKeyEvent& event)
{
    // A key the concrete dialog does not consume goes on to the toolkit's default handling.
    if (!HandleKey(event.GetKeyCode()))
        event.Skip();
}
