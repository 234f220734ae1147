/*
 * Platform-independent part of file replacement: the temporary file's name beside the target, and
 * a process-wide test hook that each platform implementation asks before every step.
 */
#include "storage/file_replace.h"

namespace
{
FileReplaceFault& InstalledFault()
{
    static FileReplaceFault fault;
    return fault;
}
}  // namespace

wxString ReplacementPath(const wxString& path)
{
    return path + ".new";
}

FileReplaceFault SetFileReplaceFault(FileReplaceFault fault)
{
    FileReplaceFault previous = std::move(InstalledFault());
    InstalledFault() = std::move(fault);
    return previous;
}

bool FileReplaceStepFails(FileReplaceStep step)
{
    return InstalledFault() && InstalledFault()(step);
}
