/*
 * Implements a painted text field. The constructor looks up its background and font in the style
 * registry from the element's attributes. Measure and MeasureElement size a field from that look
 * and its text, using a scratch memory DC. Draw paints the background, then the text, aligned
 * within the background's content rectangle and clipped to it.
 */
#include "ui/text_dialog.h"

#include <wx/dcmemory.h>
#include <wx/xml/xml.h>

#include "controls/current_password.h"
#include "storage/xml_helpers.h"
#include "theme/font.h"
#include "theme/style_registry.h"

namespace
{
// The background and font an element names, from the loaded theme.
CBackground BackgroundOf(const wxXmlNode* element)
{
    CStyleRegistry* styles = CStyleRegistry::Get();
    // A null element, a missing registry or a missing background attribute each give an empty
    // background. Draw and MeasureText treat an empty background as having no borders.
    if (!element || !styles || !element->HasAttribute("background"))
        return CBackground();
    return styles->GetBackground(element->GetAttribute("background"));
}

CFont* FontOf(const wxXmlNode* element)
{
    CStyleRegistry* styles = CStyleRegistry::Get();
    if (!element || !styles || !element->HasAttribute("font"))
        return nullptr;
    return styles->GetFont(element->GetAttribute("font"));
}

wxSize TextExtent(CFont* font, const wxString& text)
{
    // A 1x1 bitmap gives a memory DC for measuring without any window. The font must not be null;
    // Measure checks this before calling.
    wxBitmap scratch(1, 1);
    wxMemoryDC dc(scratch);
    dc.SetFont(*font);
    return dc.GetTextExtent(text);
}
}  // namespace

CTextDialog::CTextDialog(const wxXmlNode* element, const wxString& text, int alignment, bool masked, int x, int y,
                         int width, int height)
    : m_rect(x, y, width, height),
      m_text(text),
      m_alignment(alignment),
      m_masked(masked),
      m_background(BackgroundOf(element)),
      m_font(FontOf(element))
{
}

CTextDialog::~CTextDialog()
{
    // The text is overwritten before the string is destroyed, for unmasked fields too.
    WipeText();
}

wxSize CTextDialog::MeasureText(const CBackground& background, CFont* font, const wxString& text)
{
    const wxSize extent = TextExtent(font, text);
    const wxSize leftTop = background.IsEmpty() ? wxSize() : background.GetLeftTop();
    const wxSize rightBottom = background.IsEmpty() ? wxSize() : background.GetRightBottom();
    // With text 40x12 and borders of 3 left, 3 right, 2 top and 2 bottom, this gives 40+3+3+2 = 48
    // wide by 2+2+12 = 16 high.
    return wxSize(extent.x + leftTop.x + rightBottom.x + 2, leftTop.y + rightBottom.y + extent.y);
}

void CTextDialog::Measure()
{
    if (m_font)
        m_rect.SetSize(MeasureText(m_background, m_font, m_text));
}

wxSize CTextDialog::MeasureElement(const wxXmlNode* element, const wxString& text)
{
    // A throwaway field with the element's look. Without a font its size stays 0 by 0, so the
    // result then comes only from the width and height attributes where given.
    CTextDialog probe(element, text, Left, false, 0, 0, 0, 0);
    probe.Measure();
    wxSize size = probe.m_rect.GetSize();
    if (element && element->HasAttribute("width"))
        size.x = AttributeToInt(element->GetAttribute("width"), size.x);
    if (element && element->HasAttribute("height"))
        size.y = AttributeToInt(element->GetAttribute("height"), size.y);
    return size;
}

wxString CTextDialog::GetShownText() const
{
    return m_masked ? wxString('*', m_text.length()) : m_text;
}

void CTextDialog::WipeText()
{
    WipeString(m_text);
}

void CTextDialog::Draw(wxDC& dc)
{
    // A field with no area skips its background but can still draw text.
    if (!m_background.IsEmpty() && m_rect.width > 0 && m_rect.height > 0)
        m_background.Draw(dc, m_rect.x, m_rect.y, m_rect.width, m_rect.height);
    if (!m_font)
        return;
    dc.SetFont(*m_font);
    dc.SetTextForeground(m_font->GetTextColour());
    const wxString shown = GetShownText();
    const wxSize extent = dc.GetTextExtent(shown);
    // Without a background the content is the whole field. In both cases the rectangle is in field
    // coordinates until the offset below.
    wxRect content = m_background.IsEmpty() ? wxRect(wxPoint(), m_rect.GetSize())
                                            : m_background.GetContentRect(m_rect.width, m_rect.height);
    content.Offset(m_rect.GetPosition());
    int x = content.x + 1;
    // Left is the default, one pixel in from the content's left edge. Centring text 40 wide in
    // content 48 wide puts it 4 pixels in.
    if (m_alignment == Centre)
        x = content.x + (content.width - extent.x) / 2;
    else if (m_alignment == Right)
        x = content.x + content.width - extent.x - 1;
    const int y = content.y + (content.height - extent.y) / 2;
    // The clip leaves out one pixel on each side, so text wider than the content is cut there
    // instead of spilling over the background border.
    dc.SetClippingRegion(wxRect(content.x + 1, content.y, content.width - 2, content.height));
    dc.DrawText(shown, x, y);
    dc.DestroyClippingRegion();
}
