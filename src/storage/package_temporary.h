#pragma once
// CPackageTemporary: the file a new package is written under until it is complete, beside the package it will
// replace. Its name is ".<package>.<process id>.<random>.part": unpredictable, so that nobody sharing a writable
// directory can plant a link under it, and created new (never over an existing file, never through a link),
// readable by its owner only until it is put in place with the mode a new file would have.
//
// While it exists, SIGINT, SIGTERM and SIGHUP remove it before the program ends; the object removes it when it
// goes without having been put in place. Temporaries left by a process that no longer runs (killed outright)
// are removed by the next compile of the same package.
//
// One at a time, on the thread that compiles (GUI thread or the window-less command line).
#include <wx/string.h>

#include "storage/dir.h"

class CPackageTemporary
{
public:
    // Creates the file in `holder` (a directory of the file system) for the package file `packageName`.
    CPackageTemporary(const CDir& holder, const wxString& packageName);
    ~CPackageTemporary();
    CPackageTemporary(const CPackageTemporary&) = delete;
    CPackageTemporary& operator=(const CPackageTemporary&) = delete;

    bool IsOk() const { return m_file.IsOk(); }
    // The file's name in the holder.
    const wxString& GetName() const { return m_name; }
    // The open file, for writing the package into. Valid once only.
    CFile TakeFile();
    // Gives the finished file its final mode and moves it over the package. False (the file removed) on failure.
    bool Place();
    // Removes the file now (the package could not be finished).
    void Discard();

    // True for names of this form, whatever the package: the compile walk leaves them out.
    static bool IsTemporaryName(const wxString& fileName);
    // Removes temporaries of `packageName` in `holder` whose process no longer runs.
    static void RemoveStale(const CDir& holder, const wxString& packageName);

private:
    bool Create();
    void Arm();
    void Disarm();

    CDir m_holder;
    wxString m_package;
    wxString m_name;
    wxString m_path;
    CFile m_file;
};
