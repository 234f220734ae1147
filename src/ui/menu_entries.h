#pragma once
// The entries of the main window's context menu, top to bottom, for a lock state and a project: "Lock" only
// while unlocked, "Compile" and "Reload" only for a project opened from a directory of the file system.
// Command identifiers must have been allocated (AllocateCommandIds).
#include <vector>

#include <wx/string.h>

struct MenuEntry
{
    wxString label;
    int id;
};

std::vector<MenuEntry> MenuEntries(bool unlocked, bool compileAllowed);
