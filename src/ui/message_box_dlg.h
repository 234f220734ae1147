#pragma once
// CMessageBoxDlg: the themed message box, one text in a skinned dialog (style entry `messagebox`), and
// CMessageBoxDlgOk, its only form, with one OK button. Enter, keypad Enter and Escape confirm it too, and a close
// request ends it as confirmed. Modal; its creator destroys it. GUI thread only.
#include <memory>

#include "ui/base_dialog.h"
#include "ui/text_dialog.h"

class CMessageBoxDlg : public CBaseDialog
{
public:
    static constexpr const char* kStyle = "messagebox";

    CMessageBoxDlg(wxWindow* parent, const wxString& message);
    ~CMessageBoxDlg() override;

    // Applies the `messagebox` entry; false after "Style messagebox not found".
    bool Build() override;
    const wxString& GetMessage() const { return m_message; }
    CTextDialog* GetTextField() const { return m_text.get(); }

protected:
    void DrawFields(wxDC& dc) override;

    wxString m_message;
    std::unique_ptr<CTextDialog> m_text;
};

class CMessageBoxDlgOk : public CMessageBoxDlg
{
public:
    using CMessageBoxDlg::CMessageBoxDlg;

    // Needs the entry's `ok` and `text` children: without either the box cannot be shown, and the refusal is
    // logged like a missing style ("Style messagebox/ok not found").
    bool Build() override;
    void OnButton(CButtonDialog& button) override;
    int GetCloseResult() const override { return wxID_OK; }

protected:
    bool HandleKey(int key) override;
};

// The About box's text: "VARNEK Orvanta Panel Version 1.2.1".
wxString AboutText();
// Shows a themed box with an OK button over the parent; false when the theme cannot build one (nothing shown).
bool ShowThemedMessage(wxWindow* parent, const wxString& text);
