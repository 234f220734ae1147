#include "controls/attribute_no_case.h"

#include <wx/xml/xml.h>

bool GetAttributeNoCase(const wxXmlNode* element, const wxString& name, wxString* value)
{
    bool found = false;
    for (const wxXmlAttribute* attribute = element ? element->GetAttributes() : nullptr; attribute;
         attribute = attribute->GetNext())
    {
        if (attribute->GetName().CmpNoCase(name) != 0)
            continue;
        *value = attribute->GetValue();
        found = true;
    }
    return found;
}
