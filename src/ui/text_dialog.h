#pragma once
// CTextDialog: a text field painted by a skinned dialog (a title, the keypad's password field, a setup value, the
// message box's text). Not a window: the dialog that owns it places it and draws it. Its look (background, font)
// comes from an element of the dialog's style entry. GUI thread only.
#include <wx/gdicmn.h>
#include <wx/string.h>

#include "theme/background.h"

class CFont;
class wxDC;
class wxXmlNode;

class CTextDialog
{
public:
    enum Alignment
    {
        Left,
        Centre,
        Right,
    };

    // `element` may be null (no background, no font: the field draws nothing but keeps its place).
    CTextDialog(const wxXmlNode* element, const wxString& text, int alignment, bool masked, int x, int y, int width,
                int height);
    virtual ~CTextDialog();

    // Sizes the field to its text: width = text width + left and right border + 2, height = top and bottom border
    // + text height. Nothing happens without a font.
    void Measure();
    // The element's `width` and `height` where given, else the measure above for that element's look and the text.
    static wxSize MeasureElement(const wxXmlNode* element, const wxString& text);

    void Draw(wxDC& dc);

    void SetText(const wxString& text) { m_text = text; }
    const wxString& GetText() const { return m_text; }
    // What the field shows: the text, or one "*" per character when masked.
    wxString GetShownText() const;
    // Overwrites the text's characters before dropping them (the keypad's typed password).
    void WipeText();
    const wxRect& GetRect() const { return m_rect; }
    void SetRect(const wxRect& rect) { m_rect = rect; }
    CFont* GetFont() const { return m_font; }

private:
    static wxSize MeasureText(const CBackground& background, CFont* font, const wxString& text);

    wxRect m_rect;
    wxString m_text;
    int m_alignment;
    bool m_masked;
    CBackground m_background;
    CFont* m_font = nullptr;  // the style registry's
};
