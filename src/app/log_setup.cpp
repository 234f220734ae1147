#include "app/log_setup.h"

#include <wx/filefn.h>

#include "app/thread_logger.h"
#include "storage/path_text.h"
#include "storage/roots.h"

namespace
{
const char kLogFileName[] = "varnekorvpanel.log";
constexpr long kDefaultLogLimit = 2048;

// The LOG root's directory; empty when the root is missing or names a URI.
wxString LogRootPath()
{
    const wxString path = GetRootPath("LOG");
    return IsUriPath(path) ? wxString() : path;
}
}  // namespace

CThreadLogger* InstallProgramLog(const CCommandLine& commandLine)
{
    CThreadLogger* log = new CThreadLogger(stderr, stderr, wxString());
    wxString file = commandLine.logFile;
    if (file.empty())
    {
        const wxString logRoot = LogRootPath();
        if (!logRoot.empty() && wxDirExists(logRoot))
            file = logRoot + "/" + kLogFileName;
    }
    const long limit = file.empty() ? -1 : commandLine.logFileSizeGiven ? commandLine.logFileSize : kDefaultLogLimit;
    const bool opened = log->OpenLogFile(stderr, stderr, file, limit);
    wxLog* previous = wxLog::SetActiveTarget(log);
    // Deleting a target does not show what it still holds: flush first, so that messages waiting in the
    // toolkit's default target (errors of the command line) reach the user.
    if (previous)
        previous->Flush();
    delete previous;
    if (!opened && !commandLine.logFile.empty())
        wxLogError(
            "Can not open the log file '%s' (only a regular file can be the log); logging to standard "
            "error only",
            file);
    return log;
}
