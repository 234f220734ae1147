/*
 * Defines the two request events and queues them on the application object, doing nothing for a
 * null handler; the console event's integer carries open (1) or close (0).
 */
#include "ui/app_events.h"

wxDEFINE_EVENT(EVT_RELOAD_FRAME, wxCommandEvent);
wxDEFINE_EVENT(EVT_TOGGLE_CONSOLE, wxCommandEvent);

void QueueReloadRequest(wxEvtHandler* app)
{
    if (app)
        wxQueueEvent(app, new wxCommandEvent(EVT_RELOAD_FRAME));
}

void QueueConsoleRequest(bool open, wxEvtHandler* app)
{
    if (!app)
        return;
    wxCommandEvent* event = new wxCommandEvent(EVT_TOGGLE_CONSOLE);
    event->SetInt(open ? 1 : 0);
    wxQueueEvent(app, event);
}
