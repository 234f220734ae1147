/*
 * The shared command ids stay at wxID_NONE until AllocateCommandIds draws all seven from the
 * toolkit's id counter.
 */
#include "controls/command_ids.h"

#include <wx/window.h>

int ID_LOCK = wxID_NONE;
int ID_UNLOCK = wxID_NONE;
int ID_COMPILE = wxID_NONE;
int ID_RELOAD = wxID_NONE;
int ID_SETUP = wxID_NONE;
int ID_ACTIVITY = wxID_NONE;
int ID_LOG = wxID_NONE;

wxDEFINE_EVENT(EVT_SHOW_PANEL, wxCommandEvent);

void AllocateCommandIds()
{
    // A set ID_LOCK means all ids were drawn already.
    if (ID_LOCK != wxID_NONE)
        return;
    for (int* id : {&ID_LOCK, &ID_UNLOCK, &ID_COMPILE, &ID_RELOAD, &ID_SETUP, &ID_ACTIVITY, &ID_LOG})
        *id = wxWindow::NewControlId();
}
