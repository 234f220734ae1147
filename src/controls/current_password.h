#pragma once
// The password most recently unlocked on the main window; empty means the panel is locked. Controls with a `pwd`
// compare theirs with it (CBaseCtrl::UpdateLock). GUI thread only.
#include <wx/string.h>

const wxString& GetCurrentPassword();
void SetCurrentPassword(const wxString& password);
