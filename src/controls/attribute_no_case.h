#pragma once
// Attribute lookup by name without regard to case, as panel documents and style entries are read. Like the
// toolkit's own lookup, the first matching attribute wins: an included element's own attributes come before the
// ones its include element hands on, and so take precedence over them.
#include <wx/string.h>

class wxXmlNode;

// True and the value when the element has the attribute; `value` is left alone otherwise.
bool GetAttributeNoCase(const wxXmlNode* element, const wxString& name, wxString* value);
