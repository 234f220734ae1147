#pragma once
// The picture of the extension's menu item: its icon turned into a 32-bit bitmap with alpha, as menus from
// Windows Vista on draw beside the text.
#include <windows.h>

#include "shell/shell_module.h"

// The icon resource of the menu item and of package files.
constexpr int kShellIconId = 101;

// Loads icon kShellIconId of the module at width x height; null on failure. The caller destroys it.
HICON LoadShellIcon(int width, int height);

// A top-down 32-bit bitmap of width x height with the icon drawn on it; an icon without alpha gets it from its
// mask. The icon is destroyed in every case; null on failure (nothing left behind). The caller owns the bitmap.
HBITMAP ConvertIconToBitmap(const CBufferedPaint& paint, HICON icon, int width, int height);
