#pragma once
// Attribute lookup by name without regard to case, as panel documents and style entries are read. When several
// attributes match, the last one in the element wins (a later attribute overrides an earlier one).
#include <wx/string.h>

class wxXmlNode;

// True and the value when the element has the attribute; `value` is left alone otherwise.
bool GetAttributeNoCase(const wxXmlNode* element, const wxString& name, wxString* value);
