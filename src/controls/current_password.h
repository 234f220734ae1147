#pragma once
// The password most recently unlocked on the main window; empty means the panel is locked. Controls with a `pwd`
// compare theirs with it (CBaseCtrl::UpdateLock). GUI thread only.
//
// The password is a secret: it is never logged nor written anywhere, a replaced one is overwritten before it is
// dropped, and comparisons look at every character of both texts, so that the time they take does not tell how
// many leading characters of a guess were right.
#include <wx/string.h>

const wxString& GetCurrentPassword();
// Replaces the current password, wiping the old one.
void SetCurrentPassword(const wxString& password);
// True when `password` equals the current password exactly (with case, every character).
bool MatchesCurrentPassword(const wxString& password);

// Equality of two secrets in a time that depends only on their lengths.
bool PasswordsEqual(const wxString& a, const wxString& b);
// Overwrites every character of the text, then empties it.
void WipeString(wxString& text);
