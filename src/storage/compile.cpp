#include "storage/compile.h"

#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

#include "storage/container_types.h"
#include "storage/dir_data.h"
#include "storage/dir_data_zip.h"
#include "storage/package_temporary.h"
#include "storage/path_text.h"
#include "storage/user_report.h"

namespace
{
const char kPackageExtension[] = "darevirudu";
const char kSuccessText[] = "Project successfully compiled";
const char kFailureText[] = "Failed to compile Project";

// A native path with '/' separators. Only the system's own separator is turned: where that is '/', a '\' is part
// of a name.
wxString Slashed(const wxString& native)
{
    wxString path(native);
    if (NativeSeparator() != '/')
        path.Replace(wxString(NativeSeparator()), "/");
    while (path.Replace("//", "/") > 0)
    {
    }
    return path;
}

// Something that exists but is no regular file (a FIFO would block the read, a device never end).
bool IsSpecialFile(const wxString& path)
{
    wxStructStat status;
    return wxStat(path, &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode);
}
}  // namespace

wxDirTraverseResult CCompile::CCompileTraverser::OnFile(const wxString& path)
{
    if (!CPackageTemporary::IsTemporaryName(wxFileName(path).GetFullName()))
        m_entries.push_back(Slashed(path));
    return wxDIR_CONTINUE;
}

wxDirTraverseResult CCompile::CCompileTraverser::OnDir(const wxString& path)
{
    wxString dir = Slashed(path);
    if (dir.empty() || dir.Last() != '/')
        dir += '/';
    m_entries.push_back(dir);
    return wxDIR_CONTINUE;
}

wxDirTraverseResult CCompile::CCompileTraverser::OnOpenError(const wxString& path)
{
    m_unlisted = path;
    return wxDIR_STOP;
}

CCompile::CCompile(const CDir& project) : m_project(project) {}

bool CCompile::Compile()
{
    const bool ok = Run();
    ReportToUser(ok ? ReportKind::Information : ReportKind::Error, ok ? kSuccessText : kFailureText);
    return ok;
}

bool CCompile::CheckSource()
{
    wxString path = Slashed(m_project.GetPath());
    if (path.length() > 1 && path.Last() == '/')
        path.RemoveLast();
    m_name = path.AfterLast('/');
    wxString holder = path.Find('/') == wxNOT_FOUND ? wxString(".") : path.BeforeLast('/');
    if (holder.empty())
        holder = "/";
    m_holder = CDir(ToNativePath(holder));
    m_walked = (holder == "/" ? wxString() : holder) + "/" + m_name;
    if (m_name.empty() || m_holder.GetData()->FileExists(m_name))
    {
        wxLogError("'%s' is single file not directory Bad path ", m_project.GetPath());
        return false;
    }
    if (!m_holder.GetData()->DirExists(m_name))
    {
        wxLogError("Bad path '%s/%s'", holder, m_name);
        return false;
    }
    return true;
}

bool CCompile::Run()
{
    if (!m_project.IsValid() || !CheckSource())
        return false;
    CCompileTraverser walk;
    if (!Walk(walk) || !CheckSizes(walk.Entries()))
        return false;
    const int type = AddContainerAlias(kPackageExtension);
    const wxString packageName = GetArchiveFileName(m_name, type);
    CPackageTemporary::RemoveStale(m_holder, packageName);
    CPackageTemporary temporary(m_holder, packageName);
    if (!temporary.IsOk())
        return false;
    CDir package = m_holder.CreateArchive(temporary.TakeFile(), temporary.GetName(), type, m_name);
    if (!package.IsValid())
    {
        wxLogError("Can not create the package %s", m_holder.GetPath() + NativeSeparator() + temporary.GetName());
        return false;
    }
    bool ok = CopyEntries(walk.Entries(), package);
    if (ok)
        ok = package.FinishArchive();
    else
    {
        wxLogNull quiet;  // the reason is logged; what finishing a broken package says adds nothing
        package.FinishArchive();
    }
    package = CDir();
    if (ok && temporary.Place())
        return true;
    if (ok)
        wxLogError("Can not write the package %s", m_holder.GetPath() + NativeSeparator() + packageName);
    return false;
}

// The whole project directory is listed before anything is written; a directory that cannot be listed fails.
bool CCompile::Walk(CCompileTraverser& walk)
{
    const wxString top = ToNativePath(m_walked);
    wxDir dir;
    {
        wxLogNull quiet;
        dir.Open(top);
    }
    if (!dir.IsOpened())
    {
        wxLogError("Can not list the directory '%s'", top);
        return false;
    }
    {
        wxLogNull quiet;
        dir.Traverse(walk, wxString(), wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
    }
    if (walk.Unlisted().empty())
        return true;
    wxLogError("Can not list the directory '%s'", walk.Unlisted());
    return false;
}

// The package reader's limits, applied before a byte is written.
bool CCompile::CheckSizes(const std::vector<wxString>& entries)
{
    wxFileOffset total = 0;
    for (const wxString& entry : entries)
    {
        if (entry.Last() == '/')
            continue;
        const wxString path = ToNativePath(entry);
        // The walk has just listed it: a name that cannot be found again could not be represented as text.
        if (!wxFileName::Exists(path, wxFILE_EXISTS_ANY | wxFILE_EXISTS_NO_FOLLOW))
        {
            wxLogError("Can not pack '%s': its name is not valid text in the system's file name encoding", path);
            return false;
        }
        if (IsSpecialFile(path))
        {
            wxLogError("Can not pack '%s': it is not a regular file", path);
            return false;
        }
        const wxULongLong size = wxFileName::GetSize(path);
        if (size == wxInvalidSize)
            continue;  // fails with its reason when it is opened
        const wxString refusal = CDirDataZip::EntrySizeRefusal(static_cast<wxFileOffset>(size.GetValue()), total);
        if (!refusal.empty())
        {
            wxLogError("Can not pack '%s': %s", path, refusal);
            return false;
        }
        total += static_cast<wxFileOffset>(size.GetValue());
    }
    return true;
}

bool CCompile::CopyEntries(const std::vector<wxString>& entries, const CDir& package)
{
    for (const wxString& entry : entries)
    {
        if (entry.Last() == '/')
            continue;  // directories come in as the parents of their files; empty ones stay out
        if (!CopyFile(entry, package))
            return false;
    }
    return true;
}

wxString CCompile::RelativePath(const wxString& entry) const
{
    wxString relative;
    if (entry.StartsWith(m_walked, &relative))
    {
        while (relative.StartsWith("/"))
            relative.Remove(0, 1);
        return relative;
    }
    wxLogVerbose("%s is not starting with %s", entry, m_walked);
    const size_t at = entry.find(m_walked);
    if (at == wxString::npos)
        return entry.Mid(m_walked.length());
    return entry.Mid(at + m_walked.length() + 1);
}

// The directories above a file, each added once, in the order of the walk. They are made on the package's node
// itself: the tree's own path operations would take a '\' in a name for a separator.
bool CCompile::MakeParents(const wxString& relative, const CDir& package)
{
    CDirData* node = package.GetData();
    size_t slash = 0;
    while ((slash = relative.find('/', slash)) != wxString::npos)
    {
        const wxString dir = relative.Left(slash++);
        if (!node->DirExists(dir) && !node->MakeDir(dir))
        {
            wxLogError("Dir Open error ! '%s'", dir);
            return false;
        }
    }
    return true;
}

bool CCompile::CopyFile(const wxString& entry, const CDir& package)
{
    const wxString relative = RelativePath(entry);
    const wxString path = ToNativePath(entry);
    if (!MakeParents(relative, package))
        return false;
    CFile out = package.GetData()->CreateFile(relative);
    wxFile in;
    {
        wxLogNull quiet;
        in.Open(path);
    }
    if (!in.IsOpened())
    {
        wxLogError("File open error ! '%s'", path);
        return false;
    }
    const wxFileOffset length = in.Length();
    if (!CDirDataZip::EntrySizeRefusal(length, 0).empty())
    {
        wxLogError("Can not pack '%s': %s", path, CDirDataZip::EntrySizeRefusal(length, 0));
        return false;
    }
    wxMemoryBuffer bytes;
    const ssize_t got = in.Read(bytes.GetWriteBuf(static_cast<size_t>(length) + 1), static_cast<size_t>(length) + 1);
    bytes.UngetWriteBuf(got > 0 ? static_cast<size_t>(got) : 0);
    if (got != length || !out.IsOk() || !out.WriteAll(bytes) || !out.Close())
    {
        wxLogError("Can not copy '%s' into the package", path);
        return false;
    }
    return true;
}
