/*
 * Builds a themed message box. The base class applies the messagebox style. The OK form adds a
 * measured text field and one OK button placed by MessageBoxLayout, then sizes and centres the
 * dialog. The OK button, Enter, keypad Enter and Escape all end it with wxID_OK.
 */
#include "ui/message_box_dlg.h"

#include <wx/log.h>
#include <wx/xml/xml.h>

#include "storage/xml_helpers.h"
#include "theme/style_registry.h"

namespace
{
const char kProgramName[] = "VARNEK Orvanta Panel";
constexpr int kVersion[] = {1, 2, 1};
}  // namespace

CMessageBoxDlg::CMessageBoxDlg(wxWindow* parent, const wxString& message) : CBaseDialog(parent), m_message(message) {}

CMessageBoxDlg::~CMessageBoxDlg() = default;

bool CMessageBoxDlg::Build()
{
    const wxXmlNode* entry = FindDialogStyle(kStyle);
    if (!entry)
    {
        if (!CStyleRegistry::Get())
            wxLogError("Style %s not found", kStyle);
        return false;
    }
    ApplyDialogStyle(entry);
    return true;
}

void CMessageBoxDlg::DrawFields(wxDC& dc)
{
    if (m_text)
        m_text->Draw(dc);
}

bool CMessageBoxDlgOk::Build()
{
    if (!CMessageBoxDlg::Build())
        return false;
    // This entry is known to exist, since the base Build has just succeeded with the same lookup.
    const wxXmlNode* entry = FindDialogStyle(kStyle);
    const wxXmlNode* ok = FindChildElement(entry, "ok");
    const wxXmlNode* text = FindChildElement(entry, "text");
    if (!ok || !text)
    {
        // When both children are missing, the message names /ok.
        wxLogError("Style %s not found", wxString(kStyle) + (ok ? "/text" : "/ok"));
        return false;
    }
    const DialogBorders borders = GetBorders();
    // Created at an empty rectangle and measured first, because the layout needs the text's
    // natural size.
    m_text = std::make_unique<CTextDialog>(text, m_message, CTextDialog::Left, false, 0, 0, 0, 0);
    m_text->Measure();
    // A provisional button, used only to read the natural size of its Normal background (zero when
    // it has none); it is replaced by one at the layout's position.
    auto button = std::make_unique<CButtonDialog>(ok, wxString(), wxID_OK, 0, 0, 0, 0);
    const wxSize natural = button->GetBackground(CButtonDialog::Normal).IsEmpty()
                               ? wxSize()
                               : button->GetBackground(CButtonDialog::Normal).GetNaturalSize();
    const MessageBoxLayout layout = MessageBoxLayout::Make(borders, m_text->GetRect().GetSize(), natural,
                                                           wxSize(GetButtonWidth(), GetButtonHeight()));
    m_text->SetRect(layout.text);
    button = std::make_unique<CButtonDialog>(ok, wxString(), wxID_OK, layout.ok.x, layout.ok.y, layout.ok.width,
                                             layout.ok.height);
    AddButton(std::move(button));
    SetClientSize(layout.dialog);
    CentreOnScreen();
    return true;
}

void CMessageBoxDlgOk::OnButton(CButtonDialog& button)
{
    if (button.GetId() == wxID_OK)
        EndDialog(wxID_OK);
}

bool CMessageBoxDlgOk::HandleKey(int key)
{
    if (key != WXK_RETURN && key != WXK_ESCAPE && key != WXK_NUMPAD_ENTER)
        return false;
    EndDialog(wxID_OK);
    return true;
}

wxString AboutText()
{
    return wxString::Format("%s Version %d.%d.%d", kProgramName, kVersion[0], kVersion[1], kVersion[2]);
}

// The box lives on the stack and ShowModal blocks until it ends; nothing is shown when Build
// fails.
bool ShowThemedMessage(wxWindow* parent, const wxString& text)
{
    CMessageBoxDlgOk box(parent, text);
    if (!box.Build())
        return false;
    box.ShowModal();
    return true;
}
