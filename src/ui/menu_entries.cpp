/*
 * Builds the menu list from top to bottom: Unlock always, Lock when unlocked, Compile and Reload
 * when compiling is allowed, then Log, Setup, About and Exit. Locked and without compiling, that
 * is five entries.
 */
#include "ui/menu_entries.h"

#include <wx/defs.h>

#include "controls/command_ids.h"

std::vector<MenuEntry> MenuEntries(bool unlocked, bool compileAllowed)
{
    std::vector<MenuEntry> entries{{"Unlock", ID_UNLOCK}};
    if (unlocked)
        entries.push_back({"Lock", ID_LOCK});
    if (compileAllowed)
    {
        entries.push_back({"Compile", ID_COMPILE});
        entries.push_back({"Reload", ID_RELOAD});
    }
    for (const MenuEntry& entry : {MenuEntry{"Log", ID_LOG}, MenuEntry{"Setup", ID_SETUP},
                                   MenuEntry{"About", wxID_ABOUT}, MenuEntry{"Exit", wxID_EXIT}})
        entries.push_back(entry);
    return entries;
}
