/*
 * Replaces a file through the Win32 API: "<path>.new" is created or truncated, unshared and with
 * write-through, written in one call, flushed and closed, then moved over the path with replace
 * and write-through flags. Every step first asks the installed test fault; Fail reads the last
 * error before closing and deleting the temporary, then logs it.
 */
#include <windows.h>

#include <wx/log.h>

#include "storage/file_replace.h"

namespace
{
bool Fail(const wxString& path, const wxString& temporary, HANDLE file, const char* what)
{
    const DWORD error = ::GetLastError();
    if (file != INVALID_HANDLE_VALUE)
        ::CloseHandle(file);
    ::DeleteFileW(temporary.wc_str());
    wxLogError("Can not save '%s': %s failed (error %lu); the previous file is kept", path, what,
               static_cast<unsigned long>(error));
    return false;
}
}  // namespace

bool ReplaceFileContents(const wxString& path, const void* data, size_t size)
{
    const wxString temporary = ReplacementPath(path);
    HANDLE file = FileReplaceStepFails(FileReplaceStep::Open)
                      ? INVALID_HANDLE_VALUE
                      : ::CreateFileW(temporary.wc_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return Fail(path, temporary, file, "creating the temporary file");
    DWORD written = 0;
    // A call that succeeds but writes fewer bytes than size also fails the step.
    if (FileReplaceStepFails(FileReplaceStep::Write) ||
        !::WriteFile(file, data, static_cast<DWORD>(size), &written, nullptr) || written != size)
        return Fail(path, temporary, file, "writing");
    if (FileReplaceStepFails(FileReplaceStep::Sync) || !::FlushFileBuffers(file))
        return Fail(path, temporary, file, "syncing");
    ::CloseHandle(file);
    if (FileReplaceStepFails(FileReplaceStep::Rename) ||
        !::MoveFileExW(temporary.wc_str(), path.wc_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return Fail(path, temporary, INVALID_HANDLE_VALUE, "replacing");
    return true;
}
