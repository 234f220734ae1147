/*
 * Builds a numeric keypad dialog from the password style. MakeConfirmRow and KeypadLayout give the
 * rectangles for the title, the field, ten digit keys, backspace and the OK/Cancel row, and
 * CreateKeys and AddConfirmRow add the buttons. Presses, on screen or from the keyboard, go
 * through AddDigit and RemoveLast into m_typed, and ShowTyped redraws the field after each change.
 * Buttons with wxID_OK or wxID_CANCEL end it with that id, as Enter and Escape do, and the
 * destructor wipes m_typed.
 */
#include "ui/password_dlg.h"

#include <wx/xml/xml.h>

#include "controls/current_password.h"
#include "storage/xml_helpers.h"
#include "theme/style_registry.h"
#include "ui/confirm_row.h"

CPasswordDlg::CPasswordDlg(wxWindow* parent, const wxPoint& position) : CBaseDialog(parent, position)
{
    // Room for any password typed by hand, so that appending never moves the digits and leaves a copy behind.
    m_typed.reserve(kTypedCapacity);
}

CPasswordDlg::~CPasswordDlg()
{
    WipeString(m_typed);
}

int CPasswordDlg::DigitId()
{
    // Allocated on the first call and then shared by all ten digit keys, which OnButton tells
    // apart by their labels.
    static const int id = wxNewId();
    return id;
}

void CPasswordDlg::ApplyDialogStyle(const wxXmlNode* entry)
{
    // A null entry leaves the dialog unstyled instead of reaching the base class.
    if (entry)
        CBaseDialog::ApplyDialogStyle(entry);
}

bool CPasswordDlg::Build()
{
    const wxXmlNode* entry = FindDialogStyle(kStyle);
    if (!entry)
        return false;
    ApplyDialogStyle(entry);
    const wxXmlNode* keyboard = FindChildElement(entry, "keyboard");
    if (!keyboard)
        return false;
    const wxXmlNode* field = FindChildElement(entry, "password");
    const wxXmlNode* title = FindChildElement(entry, "title");
    const wxXmlNode* ok = FindChildElement(entry, "ok");
    const wxXmlNode* cancel = FindChildElement(entry, "cancel");
    const wxSize key(GetButtonWidth(), GetButtonHeight());
    const ConfirmRow row = MakeConfirmRow(ok, cancel, key);
    // Both title and field are measured with the title text, so the field is sized like the title.
    const KeypadLayout layout = KeypadLayout::Make(GetBorders(), key, row, CTextDialog::MeasureElement(title, kTitle),
                                                   CTextDialog::MeasureElement(field, kTitle));
    m_title = std::make_unique<CTextDialog>(title, kTitle, CTextDialog::Centre, false, layout.title.x, layout.title.y,
                                            layout.title.width, layout.title.height);
    m_field = std::make_unique<CTextDialog>(field, kTitle, CTextDialog::Left, true, layout.field.x, layout.field.y,
                                            layout.field.width, layout.field.height);
    CreateKeys(keyboard, layout);
    AddConfirmRow(*this, ok, cancel, layout.buttons);
    SetClientSize(layout.dialog);
    CentreOnParent();
    return true;
}

void CPasswordDlg::CreateKeys(const wxXmlNode* keyboard, const KeypadLayout& layout)
{
    // Keys are added in keypad reading order: 7-8-9, 4-5-6, 1-2-3, then 0. Each key's place still
    // comes from layout.digits, indexed by the digit's value.
    static const int kOrder[] = {7, 8, 9, 4, 5, 6, 1, 2, 3, 0};
    for (int digit : kOrder)
    {
        const wxRect& rect = layout.digits[digit];
        AddButton(std::make_unique<CButtonDialog>(keyboard, wxString::Format("%d", digit), DigitId(), rect.x, rect.y,
                                                  rect.width, rect.height));
    }
    const wxRect& back = layout.backspace;
    AddButton(std::make_unique<CButtonDialog>(keyboard, "<", kBackspaceId, back.x, back.y, back.width, back.height));
}

void CPasswordDlg::OnButton(CButtonDialog& button)
{
    const int id = button.GetId();
    if (id == kBackspaceId)
        RemoveLast();
    else if (id == DigitId())
        AddDigit(button.GetLabel()[0]);
    else if (id == wxID_OK || id == wxID_CANCEL)
        EndDialog(id);
}

bool CPasswordDlg::HandleKey(int key)
{
    // Digits arrive as their character codes; any key not listed returns false and is left
    // unhandled here.
    if (key >= '0' && key <= '9')
        AddDigit(static_cast<wxChar>(key));
    else if (key == WXK_BACK)
        RemoveLast();
    else if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER)
        EndDialog(wxID_OK);
    else if (key == WXK_ESCAPE)
        EndDialog(wxID_CANCEL);
    else
        return false;
    return true;
}

void CPasswordDlg::AddDigit(wxChar digit)
{
    m_typed += digit;
    ShowTyped();
}

void CPasswordDlg::RemoveLast()
{
    if (!m_typed.empty())
    {
        // The dropped character is overwritten before the text shrinks.
        m_typed[m_typed.length() - 1] = wxUniChar(0);
        m_typed.RemoveLast();
    }
    ShowTyped();
}

// The field shows one asterisk per typed digit; its previous text is wiped rather than just replaced.
void CPasswordDlg::ShowTyped()
{
    // Before Build there is no field, so the text is only kept.
    if (!m_field)
        return;
    m_field->WipeText();
    m_field->SetText(m_typed);
    RedrawField(*m_field);
}

void CPasswordDlg::DrawFields(wxDC& dc)
{
    if (m_title)
        m_title->Draw(dc);
    if (m_field)
        m_field->Draw(dc);
}
