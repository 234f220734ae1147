#pragma once
// The sizes a dialog's style entry gives in pixels (`button-width`, `button-height`, `width`). A theme may come
// with a project, so the values are not trusted: anything but a whole number from 1 to kMaxDialogSize is logged
// ("value <text> can not be computed") and replaced by the default, so that a zero cannot break a layout and a
// huge value cannot make the menu compose gigabytes of background.
#include <wx/string.h>

constexpr int kDefaultDialogSize = 100;
constexpr int kMaxDialogSize = 2000;

int DialogSizeValue(const wxString& text);
