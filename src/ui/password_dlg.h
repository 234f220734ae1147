#pragma once
// CPasswordDlg: the skinned numeric keypad (style entry "password") on which the operator types a password. It
// only collects digits; its caller decides what the text means. The typed text leaves it only through
// GetPassword after a confirmation, and is overwritten when the dialog goes. Modal; its creator destroys it.
// GUI thread only.
#include <memory>

#include "ui/base_dialog.h"
#include "ui/text_dialog.h"

class CPasswordDlg : public CBaseDialog
{
public:
    static constexpr const char* kStyle = "password";
    static constexpr const char* kTitle = "PASSWORD";
    static constexpr int kBackspaceId = 5038;
    static constexpr size_t kTypedCapacity = 256;

    CPasswordDlg(wxWindow* parent, const wxPoint& position = wxDefaultPosition);
    ~CPasswordDlg() override;

    // False after "Style password not found", or silently without a `keyboard` child.
    bool Build() override;
    void OnButton(CButtonDialog& button) override;
    void ApplyDialogStyle(const wxXmlNode* entry) override;

    const wxString& GetPassword() const { return m_typed; }
    CTextDialog* GetPasswordField() const { return m_field.get(); }
    CTextDialog* GetTitleField() const { return m_title.get(); }
    // The identifier shared by the ten digit keys.
    static int DigitId();

protected:
    void DrawFields(wxDC& dc) override;
    bool HandleKey(int key) override;

private:
    void AddDigit(wxChar digit);
    void RemoveLast();
    void ShowTyped();
    void CreateKeys(const wxXmlNode* keyboard, const struct KeypadLayout& layout);

    std::unique_ptr<CTextDialog> m_title;
    std::unique_ptr<CTextDialog> m_field;
    wxString m_typed;
};
