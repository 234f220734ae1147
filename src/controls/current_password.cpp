/*
 * Keeps the unlocked password in one function-local string. Setting it wipes the old text first.
 * Comparisons go through PasswordsEqual, whose loop length depends only on the two lengths.
 */
#include "controls/current_password.h"

#include <algorithm>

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
    wxString& current = CurrentPassword();
    // Assigning the string to itself would wipe the very text it copies from.
    if (&current == &password)
        return;
    WipeString(current);
    current = password;
}

bool MatchesCurrentPassword(const wxString& password)
{
    return PasswordsEqual(password, CurrentPassword());
}

bool PasswordsEqual(const wxString& a, const wxString& b)
{
    const wxStringCharType* left = a.wx_str();
    const wxStringCharType* right = b.wx_str();
    const size_t leftLength = a.length();
    const size_t rightLength = b.length();
    const size_t longest = std::max(leftLength, rightLength);
    // Every position of the longer text is visited and no branch depends on the characters.
    volatile unsigned long difference = leftLength ^ rightLength;
    for (size_t i = 0; i < longest; ++i)
    {
        // Past its end the shorter text reads as 0, so the loop never reads beyond either buffer.
        const unsigned long l = i < leftLength ? static_cast<unsigned long>(left[i]) : 0UL;
        const unsigned long r = i < rightLength ? static_cast<unsigned long>(right[i]) : 0UL;
        difference = difference | (l ^ r);
    }
    return difference == 0;
}

void WipeString(wxString& text)
{
    for (wxString::iterator it = text.begin(); it != text.end(); ++it)
        *it = wxUniChar(0);
    // clear empties the string only after each character has been zeroed.
    text.clear();
}
