/*
 * Replaces a file through POSIX calls: "<path>.new" is created with mode 0600 and truncated,
 * written in full, fsynced and closed, then renamed over the path, after which the holding
 * directory is synced. Every step first asks the installed test fault, and every failure goes
 * through Fail.
 */
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include <wx/log.h>

#include "storage/file_replace.h"

namespace
{
// Loops because write may store fewer bytes than asked; an interrupted call is retried, while a
// zero or negative result fails.
bool WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0)
    {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// The rename itself is made durable by syncing the directory that holds both names.
void SyncDirectoryOf(const wxString& path)
{
    // A path without '/' lies in the current directory.
    const wxString dir = path.Contains("/") ? path.BeforeLast('/') : wxString(".");
    const int fd = ::open(dir.fn_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

bool Fail(const wxString& path, const wxString& temporary, int fd, const char* what)
{
    // errno is saved before close and unlink can change it; the steps zero errno first, so a
    // failure from the test hook is logged as "refused".
    const int error = errno;
    if (fd >= 0)
        ::close(fd);
    ::unlink(temporary.fn_str());
    wxLogError("Can not save '%s': %s failed (%s); the previous file is kept", path, what,
               error ? std::strerror(error) : "refused");
    return false;
}
}  // namespace

bool ReplaceFileContents(const wxString& path, const void* data, size_t size)
{
    const wxString temporary = ReplacementPath(path);
    errno = 0;
    const int fd = FileReplaceStepFails(FileReplaceStep::Open)
                       ? -1
                       : ::open(temporary.fn_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return Fail(path, temporary, fd, "creating the temporary file");
    errno = 0;
    if (FileReplaceStepFails(FileReplaceStep::Write) || !WriteAll(fd, static_cast<const char*>(data), size))
        return Fail(path, temporary, fd, "writing");
    errno = 0;
    if (FileReplaceStepFails(FileReplaceStep::Sync) || ::fsync(fd) != 0)
        return Fail(path, temporary, fd, "syncing");
    // The descriptor is passed as -1 because a failed close must not be closed again.
    if (::close(fd) != 0)
        return Fail(path, temporary, -1, "closing");
    errno = 0;
    if (FileReplaceStepFails(FileReplaceStep::Rename) || ::rename(temporary.fn_str(), path.fn_str()) != 0)
        return Fail(path, temporary, -1, "renaming");
    SyncDirectoryOf(path);
    return true;
}
