/*
 * Turns the `ok` and `cancel` elements' background names into the confirm row's sizes through
 * ConfirmRow::Make, then adds both buttons at the rectangles a ConfirmPlaces holds. Callers size
 * the row with MakeConfirmRow before laying out, and pass PlaceConfirmRow's result to
 * AddConfirmRow.
 */
#include "ui/confirm_row.h"

#include <wx/xml/xml.h>

#include "theme/style_registry.h"
#include "ui/base_dialog.h"

namespace
{
// The natural size of the background an element names, or an empty size when it names none with images.
wxSize NaturalSize(const wxXmlNode* element)
{
    CStyleRegistry* styles = CStyleRegistry::Get();
    wxString name;
    // A null element, no style registry, or a missing or empty `background` attribute all give the
    // empty size, which ConfirmRow::Make turns into a key-sized button.
    if (!element || !styles || !element->GetAttribute("background", &name) || name.empty())
        return wxSize();
    const CBackground& background = styles->GetBackground(name);
    return background.IsEmpty() ? wxSize() : background.GetNaturalSize();
}
}  // namespace

ConfirmRow MakeConfirmRow(const wxXmlNode* ok, const wxXmlNode* cancel, const wxSize& key)
{
    return ConfirmRow::Make(NaturalSize(ok), NaturalSize(cancel), key);
}

void AddConfirmRow(CBaseDialog& dialog, const wxXmlNode* ok, const wxXmlNode* cancel, const ConfirmPlaces& places)
{
    dialog.AddButton(std::make_unique<CButtonDialog>(ok, wxString(), wxID_OK, places.ok.x, places.ok.y, places.ok.width,
                                                     places.ok.height));
    dialog.AddButton(std::make_unique<CButtonDialog>(cancel, wxString(), wxID_CANCEL, places.cancel.x, places.cancel.y,
                                                     places.cancel.width, places.cancel.height));
}
