#pragma once
// The registry side of the package file type on Windows: the per-user class keys that associate the extension
// "darevirudu" with the program, written and deleted with the system's registry calls. No toolkit: the
// toolkit's layer (file_association_win.cpp) logs the failures this returns.
#include <string>
#include <vector>

// One registry call that failed: what it was doing, on which key (below HKEY_CURRENT_USER) and the system status.
struct CFileTypeRegistryFailure
{
    enum class EAction
    {
        CreateKey,
        SetValue,
        DeleteKey,
    };
    EAction action;
    std::wstring key;
    long status;
};

// The classes key of the current user, below which the keys are written.
extern const wchar_t kUserClassesKey[];

// Writes .darevirudu, dareviruduFile, its DefaultIcon and its shell\open\command for the program at exePath, in
// that order, and tells the shell. Every key is tried; the failures come back in order (none: success).
std::vector<CFileTypeRegistryFailure> WriteFileTypeKeys(const std::wstring& exePath,
                                                        const std::wstring& classesKey = kUserClassesKey);

// Deletes .darevirudu and dareviruduFile with everything below them (absent keys are no failure) and tells the
// shell.
std::vector<CFileTypeRegistryFailure> DeleteFileTypeKeys(const std::wstring& classesKey = kUserClassesKey);
