/*
 * Clamps a value to min..max and logs it with the bound used. Example: 0 with bounds 1..64 gives
 * 1.
 */
#include "controls/grid_limits.h"

#include <wx/log.h>

#include "storage/xml_helpers.h"

int ClampToLimit(int value, int min, int max, const wxXmlNode* element, const char* name)
{
    if (value >= min && value <= max)
        return value;
    const int used = value < min ? min : max;
    wxLogError("Value %d of %s is out of range %d..%d, %d used at %s", value, name, min, max, used,
               element ? NodeLocation(element) : wxString());
    return used;
}
