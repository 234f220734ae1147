#pragma once
// CSetupDlg: the skinned setup dialog (style entry "setup"): the auto-lock delay, the button hold time and the
// VU-meter speed, one row of "+", value and "-" each. The fields start from the settings as they are in force
// (out-of-range values already replaced by their defaults); confirming writes the three values to the settings
// file, cancelling writes nothing. Applying them is the caller's business. The "+" and "-" keys repeat while held.
// Modal; its creator destroys it. GUI thread only.
#include <array>
#include <memory>

#include "ui/base_dialog.h"
#include "ui/setup_dlg_text_num.h"

class CSetupDlg : public CBaseDialog
{
public:
    static constexpr const char* kStyle = "setup";
    static constexpr int kRows = 3;

    CSetupDlg(wxWindow* parent, const wxPoint& position = wxDefaultPosition);
    ~CSetupDlg() override;

    // False after "Style setup not found".
    bool Build() override;
    void OnButton(CButtonDialog& button) override;

    CSetupDlgTextNum* GetValueField(int row) const { return m_values[row].get(); }
    CTextDialog* GetLabelField(int row) const { return m_labels[row].get(); }
    // The identifiers shared by the three "+" keys and by the three "-" keys.
    static int IncreaseId();
    static int DecreaseId();

protected:
    void DrawFields(wxDC& dc) override;
    bool HandleKey(int key) override;

private:
    void CreateRow(int row, const wxXmlNode* keyboard, const wxXmlNode* title, const wxXmlNode* text,
                   const struct SetupLayout& layout);
    void Confirm();

    std::array<std::unique_ptr<CTextDialog>, kRows> m_labels;
    std::array<std::unique_ptr<CSetupDlgTextNum>, kRows> m_values;
    // Which value field each "+" and "-" key changes.
    std::array<std::pair<CButtonDialog*, CSetupDlgTextNum*>, 2 * kRows> m_links{};
};
