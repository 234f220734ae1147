#pragma once
// Whether the windowed program can reach a display before the GUI toolkit starts: the toolkit itself ends the
// process with a trap when it finds none, so start-up asks first and ends with one clear message instead.
#include <wx/string.h>

// True when a display can be opened; the probe's connection is kept until the program ends, so that the display
// server does not reset between the probe and the toolkit's own connection. Otherwise `tried` names what was tried
// (the DISPLAY value, or that it is not set). Main thread, before the toolkit starts.
bool CanOpenDisplay(wxString& tried);
// Toolkit settings the window needs, made before the toolkit starts. The panel draws with 2D drawing only; on GTK
// the toolkit would otherwise probe OpenGL at start-up, which loads the system's GL driver (with software
// rendering, a compiler library of some 45 MB) into a program that never uses it. A value the user set is kept.
void PrepareDisplayToolkit();
