#include "ui/dialog_size_value.h"

#include <wx/log.h>

#include "storage/xml_helpers.h"

int DialogSizeValue(const wxString& text)
{
    const int value = AttributeToInt(text, kDefaultDialogSize);  // logs a text that is no number
    if (value >= 1 && value <= kMaxDialogSize)
        return value;
    wxLogError("value %s can not be computed", text);
    return kDefaultDialogSize;
}
