/*
 * Builds the setup dialog from its style entry and wires its keys to the value fields. Build first
 * measures every label and every widest sample value, because SetupLayout::Make places all rows at
 * once from those sizes. CreateRow then makes each row's label, value field and "+"/"-" keys and
 * records which field each key changes in m_links. OnButton follows those links to step a field
 * and redraw it. Confirm writes the fields' values back through WriteUserSetting.
 */
#include "ui/setup_dlg.h"

#include <wx/config.h>
#include <wx/log.h>
#include <wx/xml/xml.h>

#include "storage/user_settings.h"
#include "storage/xml_helpers.h"
#include "theme/style_registry.h"
#include "ui/confirm_row.h"

namespace
{
struct SetupRow
{
    const char* label;
    UserSetting setting;
    bool canBeOff;  // the minimum (0) shows as "Off"
    int minimum;
    int maximum;
    int step;
    const char* format;
    const char* widest;
};

// Rows in display order. The index is the row number used by m_labels, m_values, layout.rows and
// m_links. `widest` is the longest text the field can show, so the field is sized for it: the
// VUMETER SPEED maximum formats as "100 %" through "%d %%".
const SetupRow kSetupRows[CSetupDlg::kRows] = {
    {"AUTO-LOCK DELAY", UserSetting::AutoLock, true, 0, 10, 1, "%d m", "10 m"},
    {"BUTTON HOLD TO CHANGE", UserSetting::MaintainMs, true, 0, 500, 100, "%d ms", "500 ms"},
    {"VUMETER SPEED", UserSetting::VuSpeed, false, 1, 100, 1, "%d %%", "100 %"},
};
}  // namespace

CSetupDlg::CSetupDlg(wxWindow* parent, const wxPoint& position) : CBaseDialog(parent, position) {}

CSetupDlg::~CSetupDlg() = default;

int CSetupDlg::IncreaseId()
{
    // The identifier is allocated on the first call and then shared by every dialog and every row.
    // OnButton tells the rows apart by button pointer, not by this identifier.
    static const int id = wxNewId();
    return id;
}

int CSetupDlg::DecreaseId()
{
    static const int id = wxNewId();
    return id;
}

bool CSetupDlg::Build()
{
    const wxXmlNode* entry = FindDialogStyle(kStyle);
    // Without the style entry no field or key is made.
    if (!entry)
        return false;
    ApplyDialogStyle(entry);
    const wxXmlNode* keyboard = FindChildElement(entry, "keyboard");
    const wxXmlNode* title = FindChildElement(entry, "title");
    const wxXmlNode* text = FindChildElement(entry, "text");
    const wxXmlNode* ok = FindChildElement(entry, "ok");
    const wxXmlNode* cancel = FindChildElement(entry, "cancel");
    const wxSize key(GetButtonWidth(), GetButtonHeight());
    std::array<wxSize, kRows> labels;
    std::array<wxSize, kRows> samples;
    for (int i = 0; i < kRows; ++i)
    {
        labels[i] = CTextDialog::MeasureElement(title, kSetupRows[i].label);
        samples[i] = CTextDialog::MeasureElement(text, kSetupRows[i].widest);
    }
    const SetupLayout layout = SetupLayout::Make(GetBorders(), key, MakeConfirmRow(ok, cancel, key), labels, samples);
    for (int i = 0; i < kRows; ++i)
        CreateRow(i, keyboard, title, text, layout);
    AddConfirmRow(*this, ok, cancel, layout.buttons);
    SetClientSize(layout.dialog);
    CentreOnParent();
    return true;
}

void CSetupDlg::CreateRow(int row, const wxXmlNode* keyboard, const wxXmlNode* title, const wxXmlNode* text,
                          const SetupLayout& layout)
{
    const SetupRow& info = kSetupRows[row];
    const SetupLayout::Row& place = layout.rows[row];
    m_labels[row] = std::make_unique<CTextDialog>(title, info.label, CTextDialog::Centre, false, place.label.x,
                                                  place.label.y, place.label.width, place.label.height);
    // The value in force: a stored value out of range counts as its default, as everywhere else.
    const int value = static_cast<int>(ReadUserSetting(info.setting));
    // A row that can be off gets CSetupTimeOff, whose minimum is always 0 because info.minimum is
    // not passed to it. The other rows keep their own minimum, such as the VUMETER SPEED row's 1.
    // Both field types clamp the value, so a stored 700 for the hold time would show as "500 ms".
    if (info.canBeOff)
        m_values[row] = std::make_unique<CSetupTimeOff>(text, place.value, value, info.maximum, info.step, info.format);
    else
        m_values[row] = std::make_unique<CSetupDlgTextNum>(text, place.value, value, info.minimum, info.maximum,
                                                           info.step, info.format);
    CButtonDialog* plus = AddButton(std::make_unique<CButtonDialog>(
        keyboard, "+", IncreaseId(), place.plus.x, place.plus.y, place.plus.width, place.plus.height, this));
    CButtonDialog* minus = AddButton(std::make_unique<CButtonDialog>(
        keyboard, "-", DecreaseId(), place.minus.x, place.minus.y, place.minus.width, place.minus.height, this));
    // Even entries hold a row's "+" key and odd entries its "-" key, so row 1 uses entries 2 and
    // 3.
    m_links[2 * row] = {plus, m_values[row].get()};
    m_links[2 * row + 1] = {minus, m_values[row].get()};
}

void CSetupDlg::OnButton(CButtonDialog& button)
{
    const int id = button.GetId();
    if (id == wxID_OK)
    {
        Confirm();
        return;
    }
    if (id == wxID_CANCEL)
    {
        EndDialog(wxID_CANCEL);
        return;
    }
    // The pressed key is found by pointer among the six links, and the shared identifier then only
    // gives the direction. For BUTTON HOLD TO CHANGE at 300, "+" gives 400 and "-" gives 200. A
    // button with no link changes nothing.
    for (const auto& link : m_links)
    {
        if (link.first != &button)
            continue;
        if (id == IncreaseId())
            link.second->Increment();
        else
            link.second->Decrement();
        RedrawField(*link.second);
    }
}

// Writes the three values shown and saves the settings file at once.
void CSetupDlg::Confirm()
{
    // The values come from the fields, which already keep them within their ranges. A row left
    // untouched is written back as it was shown.
    for (int i = 0; i < kRows; ++i)
        WriteUserSetting(kSetupRows[i].setting, m_values[i]->GetValue());
    // When no wxConfigBase is installed, flushing is skipped and the dialog still ends with
    // wxID_OK.
    if (wxConfigBase* config = wxConfigBase::Get())
        config->Flush();
    EndDialog(wxID_OK);
}

bool CSetupDlg::HandleKey(int key)
{
    // Only Escape is consumed, ending the dialog as Cancel does. Every other key returns false so
    // the caller can handle it.
    if (key != WXK_ESCAPE)
        return false;
    EndDialog(wxID_CANCEL);
    return true;
}

void CSetupDlg::DrawFields(wxDC& dc)
{
    for (int i = 0; i < kRows; ++i)
    {
        m_labels[i]->Draw(dc);
        m_values[i]->Draw(dc);
    }
}
