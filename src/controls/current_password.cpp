#include "controls/current_password.h"

namespace
{
wxString& CurrentPassword()
{
    static wxString password;
    return password;
}
}  // namespace

const wxString& GetCurrentPassword()
{
    return CurrentPassword();
}

void SetCurrentPassword(const wxString& password)
{
    CurrentPassword() = password;
}
