/*
 * Splits label text into lines, after turning each escaped break pair into a real break.
 */
#include "controls/button_label.h"

wxArrayString SplitButtonLabel(const wxString& text)
{
    wxString unescaped(text);
    unescaped.Replace("\\n", "\n");
    wxArrayString lines;
    wxString line;
    for (wxUniChar c : unescaped)
    {
        if (c == '\n')
        {
            lines.Add(line);
            line.clear();
        }
        else
            line += c;
    }
    // A trailing break leaves the line empty, so no line is added for it.
    if (!line.empty())
        lines.Add(line);
    return lines;
}
