#pragma once
// The label text of a button element as label lines: the two characters reverse solidus and n stand for a line
// break (XML attributes cannot hold one conveniently), and the text is split at line breaks.
#include <wx/arrstr.h>

// Two breaks in a row give an empty line; a break at the very end adds no line; an empty text gives no line.
wxArrayString SplitButtonLabel(const wxString& text);
