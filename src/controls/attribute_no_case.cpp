/*
 * Walks the element's attributes in order and returns the first whose name matches without regard
 * to case; a null element finds nothing.
 */
#include "controls/attribute_no_case.h"

#include <wx/xml/xml.h>

bool GetAttributeNoCase(const wxXmlNode* element, const wxString& name, wxString* value)
{
    for (const wxXmlAttribute* attribute = element ? element->GetAttributes() : nullptr; attribute;
         attribute = attribute->GetNext())
    {
        if (attribute->GetName().CmpNoCase(name) == 0)
        {
            *value = attribute->GetValue();
            return true;
        }
    }
    return false;
}
