#pragma once
// Replacing a small file's whole content so that a crash or a power cut at any moment leaves either the old file
// or the new one, never neither: the new text goes to a temporary file beside the old one, is synced to the disk,
// and is then renamed over the old one in one step (Windows: replaced with write-through). On any failure the
// old file stays as it was, the temporary file is removed and the failure is logged with the path.
//
// Thread contract: any thread; the fault seam is for tests on the main thread.
#include <cstddef>
#include <functional>

#include <wx/string.h>

enum class FileReplaceStep
{
    Open,    // creating the temporary file
    Write,   // writing the text into it
    Sync,    // forcing it to the disk
    Rename,  // moving it over the old file
};

// True when the new content is in place.
bool ReplaceFileContents(const wxString& path, const void* data, size_t size);

// The temporary file's name beside `path`.
wxString ReplacementPath(const wxString& path);

// Tests: a function asked before each step; returning true makes that step fail. Returns the previous one.
using FileReplaceFault = std::function<bool(FileReplaceStep step)>;
FileReplaceFault SetFileReplaceFault(FileReplaceFault fault);
// Whether the installed fault makes a step fail (the platform implementations ask it).
bool FileReplaceStepFails(FileReplaceStep step);
