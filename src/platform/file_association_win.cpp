/*
 * Turns the lists of failed registry calls that the registry layer returns into toolkit log
 * messages, and into one success flag, for registration and unregistration.
 */
#include "platform/file_association.h"

#include <wx/log.h>

#include "platform/file_type_registry.h"

namespace
{
wxString ActionText(CFileTypeRegistryFailure::EAction action)
{
    // Each result is a format string with one "%s" for the key. DeleteKey, and any value not
    // listed, falls through to the deletion text.
    switch (action)
    {
        case CFileTypeRegistryFailure::EAction::CreateKey:
            return "Can't create registry key '%s'";
        case CFileTypeRegistryFailure::EAction::SetValue:
            return "Can't set value of '%s'";
        case CFileTypeRegistryFailure::EAction::DeleteKey:
            break;
    }
    return "Can't delete key '%s'";
}

// Logs each failure with the system's reason, as the toolkit's registry layer does; true when there was none.
bool LogFailures(const std::vector<CFileTypeRegistryFailure>& failures)
{
    for (const CFileTypeRegistryFailure& failure : failures)
    {
        const wxString key = "HKEY_CURRENT_USER\\" + wxString(failure.key);
        // The status is passed as the system error code, so the log message carries the system's
        // text for it.
        wxLogSysError(static_cast<unsigned long>(failure.status), ActionText(failure.action), key);
    }
    return failures.empty();
}
}  // namespace

bool RegisterFileType(const wxString& exePath)
{
    return LogFailures(WriteFileTypeKeys(exePath.ToStdWstring()));
}

bool UnregisterFileType()
{
    return LogFailures(DeleteFileTypeKeys());
}
