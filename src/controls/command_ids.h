#pragma once
// Command identifiers and the panel-switch event type shared by the controls, the main window and the dialogs.
// The identifiers come from the toolkit's id counter; AllocateCommandIds hands them out once, before the first
// window exists (start-up calls it, and so does every test that builds controls). GUI thread.
#include <wx/event.h>

extern int ID_LOCK;
extern int ID_UNLOCK;
extern int ID_COMPILE;
extern int ID_RELOAD;
extern int ID_SETUP;
extern int ID_ACTIVITY;
extern int ID_LOG;

// Allocates the identifiers above; later calls change nothing.
void AllocateCommandIds();

// Posted to the main window to show another panel; the event's string is the panel name.
wxDECLARE_EVENT(EVT_SHOW_PANEL, wxCommandEvent);
