#pragma once
// CCompile: turns a project directory into its package, the file <name>.darevirudu next to the directory, which
// holds a copy of the directory (hidden files too, empty directories not) in a zip inside the encrypted package
// stream.
//
// The package is written under a temporary name in the same directory (CPackageTemporary) and moved over the old
// one only once it is complete, so a failed compile leaves the previous package as it was. A package that
// compiles always opens whole: a directory that cannot be listed, a file that cannot be read and a file above
// the package reader's size limits all fail the compile, naming the path. The outcome is logged and reported
// ("Project successfully compiled" / "Failed to compile Project"). Runs on the GUI thread, or in the window-less
// command line; one object per run.
#include <vector>

#include <wx/dir.h>

#include "storage/dir.h"

class CCompile
{
public:
    explicit CCompile(const CDir& project);

    // Runs the whole compile and reports the outcome; true when the new package is in place.
    bool Compile();

    // Collects every file and directory of the walk, in walk order, with '/' separators; directories end with
    // '/'. Where the system's separator is '/', a '\' is an ordinary character of a name and stays one. A
    // directory that cannot be listed ends the walk and is remembered, so that it fails the compile instead of
    // going missing from the package. The compiler's own temporary files are left out.
    class CCompileTraverser : public wxDirTraverser
    {
    public:
        wxDirTraverseResult OnFile(const wxString& path) override;
        wxDirTraverseResult OnDir(const wxString& path) override;
        wxDirTraverseResult OnOpenError(const wxString& path) override;

        const std::vector<wxString>& Entries() const { return m_entries; }
        // The directory that could not be listed; empty when the walk was complete.
        const wxString& Unlisted() const { return m_unlisted; }

    private:
        std::vector<wxString> m_entries;
        wxString m_unlisted;
    };

private:
    bool Run();
    bool CheckSource();
    bool Walk(CCompileTraverser& walk);
    bool CheckSizes(const std::vector<wxString>& entries);
    bool CopyEntries(const std::vector<wxString>& entries, const CDir& package);
    bool CopyFile(const wxString& entry, const CDir& package);
    bool MakeParents(const wxString& relative, const CDir& package);
    wxString RelativePath(const wxString& entry) const;

    CDir m_project;
    CDir m_holder;      // the directory that holds the project
    wxString m_name;    // the project directory's own name
    wxString m_walked;  // the project directory's path with '/' separators
};
