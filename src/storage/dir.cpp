/*
 * Implements CDir, a counted handle to a CDirData node that stands for a real directory, a
 * directory inside an archive, or an archive file itself. Each node holds a CDir to its parent, so
 * a handle keeps its whole chain of ancestors alive. Path calls go through Resolve, which walks
 * every component but the last and leaves that one for the node it reaches. An archive is opened
 * or created as a CDirDataZip node; a "descended" directory inside it stands for the archive, and
 * going up from it skips the archive node.
 */
#include "storage/dir.h"

#include "storage/container_types.h"
#include "storage/dir_data.h"
#include "storage/dir_data_dir.h"
#include "storage/dir_data_root.h"
#include "storage/dir_data_zip.h"
#include "storage/dir_traverser.h"
#include "storage/path_text.h"

namespace
{
// The path in internal form without one trailing separator.
wxString CleanPath(const wxString& path)
{
    wxString clean = ToInternalPath(path);
    // Only one trailing separator goes, and a lone "/" stays as it is: "a/b/" becomes "a/b".
    if (clean.length() > 1 && clean.Last() == '/')
        clean.RemoveLast();
    return clean;
}
}  // namespace

CDir::CDir(const wxString& path) : CDir(new CDirDataRoot(path)) {}

CDir::CDir(CDirData* node) : m_node(node)
{
    // A null node is allowed and counts nothing; the methods below test m_node before using it.
    if (m_node)
        ++m_node->m_refCount;
}

CDir::CDir(const CDir& other) : CDir(other.m_node) {}

CDir& CDir::operator=(const CDir& other)
{
    // The copy is counted before the old node is let go, by keep's destructor, so self-assignment
    // is harmless.
    CDir keep(other);
    std::swap(m_node, keep.m_node);
    return *this;
}

CDir::~CDir()
{
    // The last handle deletes the node, and the node's m_parent handle then releases the parent in
    // turn.
    if (m_node && --m_node->m_refCount == 0)
        delete m_node;
}

bool CDir::IsOk() const
{
    return m_node && m_node->IsOk();
}

wxString CDir::GetPath() const
{
    if (!m_node)
        return wxString();
    // The path is built from the root down: the root's name is its own path, and each level below
    // adds the native separator and its name in native form.
    if (m_node->m_parent.IsValid())
        return m_node->m_parent.GetPath() + NativeSeparator() + ToNativePath(m_node->m_name);
    return m_node->m_name;
}

CDir CDir::Top() const
{
    CDir node(*this);
    // m_node must be set here, as in Up; both dereference it without a test.
    while (node.m_node->m_parent.IsValid())
        node = node.m_node->m_parent;
    return node;
}

// The parent; from the directory that stands for an archive, the directory holding the archive.
CDir CDir::Up() const
{
    // From a directory inside archive x, this returns the directory holding x, not the archive
    // node.
    if (m_node->m_descended && m_node->m_parent.IsValid())
        return m_node->m_parent.m_node->m_parent;
    return m_node->m_parent;
}

// One step of Resolve: `first` taken off the front, `rest` what remains after it.
CDir CDir::Step(const wxString& first, wxString& rest) const
{
    if (first == ".")
        return *this;
    if (first != "..")
        return GetDir(first, kContainerDirectory, true);
    const CDir base = Up();
    // Children reached after ".." take the container type of the level being left; for a descended
    // directory, that is its archive node's type.
    const int childType = m_node->m_descended ? m_node->m_parent.m_node->m_type : m_node->m_type;
    const int slash = rest.Find('/');
    // ".." also takes the next component, so that it is opened with that type. For "../b/c": base
    // is Up(), next is "b", and rest becomes "c".
    if (slash == wxNOT_FOUND || !base.IsValid())
        return base;
    const wxString next = rest.Left(slash);
    rest = rest.Mid(slash + 1);
    return base.GetDir(next, childType, true);
}

// Walks the leading components of `path`; leaves the last one in `path` and returns the node it names a child
// of, or an invalid handle when a component is missing.
CDir CDir::Resolve(wxString& path) const
{
    // For "a/b/c", the walk goes through a, then b, and leaves "c" in path. A path without '/'
    // returns this node unchanged.
    path = CleanPath(path);
    CDir node(*this);
    int slash;
    while (node.IsValid() && (slash = path.Find('/')) != wxNOT_FOUND)
    {
        const wxString first = path.Left(slash);
        path = path.Mid(slash + 1);
        node = node.Step(first, path);
    }
    return node;
}

CDir CDir::GetDir(const wxString& name, int type, bool descend) const
{
    if (!m_node)
        return CDir();
    wxString last(name);
    const CDir node = Resolve(last);
    if (!node.IsValid())
        return CDir();
    // When there were leading components, the last one is looked up again from the node they led
    // to.
    if (node.m_node != m_node)
        return node.GetDir(last, type, descend);
    // An empty last component, such as a leading '/' gives, means the top of the tree.
    if (last.empty())
        return Top();
    if (last == ".")
        return *this;
    if (last == "..")
        return Up();
    // A real directory wins over an archive of the same name; only when there is none is the
    // archive file tried.
    if (m_node->DirExists(last))
        return CDir(new CDirDataDir(last, *this, type));
    return OpenArchive(last, type, descend);
}

CDir CDir::OpenArchive(const wxString& name, int type, bool descend) const
{
    const wxString fileName = GetArchiveFileName(name, type);
    if (!m_node->FileExists(fileName))
        return CDir();
    CFile file = m_node->OpenFile(fileName, 0);
    if (!file.IsOk())
        return CDir();
    const CDir archive(new CDirDataZip(file, *this, type, GetContainerKey(type), GetContainerTag(type), fileName));
    // With descend, the caller gets the directory that stands for the archive instead of the
    // archive's root.
    return descend ? archive.DescendInto(name) : archive;
}

// The directory inside an archive that stands for it: the one named like the archive, else its single
// top-level directory when it holds no top-level files; else the archive itself.
CDir CDir::DescendInto(const wxString& name) const
{
    wxString inner;
    // The inner directory is chosen in this order: one named like the archive; else a single
    // top-level directory, when there are no top-level files; else none, and the archive root is
    // returned.
    if (m_node->DirExists(name))
        inner = name;
    else
    {
        CDirTraverserSimple top(GetPath());
        m_node->Traverse(wxString(), top, wxString(), wxDIR_FILES | wxDIR_DIRS);
        if (top.Files().empty() && top.Dirs().size() == 1)
            inner = top.Dirs().front();
    }
    if (inner.empty())
        return *this;
    CDir dir(new CDirDataDir(inner, *this, kContainerDirectory));
    dir.m_node->m_descended = true;
    return dir;
}

CDir CDir::MakeDir(const wxString& name, bool archive, int type, bool replace, bool descend) const
{
    if (!m_node)
        return CDir();
    wxString path = CleanPath(name);
    const int slash = path.Find('/');
    if (slash != wxNOT_FOUND)
    {
        const wxString first = path.Left(slash);
        wxString rest = path.Mid(slash + 1);
        CDir next = Step(first, rest);
        // Missing intermediate components are made of the same kind, never replaced and always
        // descended; "." and ".." are only followed, never made.
        if (!next.IsValid() && first != "." && first != "..")
            next = MakeDir(first, archive, type, false, true);
        return next.IsValid() ? next.MakeDir(rest, archive, type, false, true) : CDir();
    }
    if (!archive)
        return MakePlainDir(path, replace);
    const wxString fileName = GetArchiveFileName(path, type);
    // An existing archive file is removed only with replace; otherwise it fails the call and is
    // never overwritten.
    if (replace && m_node->FileExists(fileName))
        m_node->RemoveFile(fileName);
    if (m_node->FileExists(fileName))
        return CDir();
    // Without descend, dirName is empty, so CreateArchive returns the archive root.
    return CreateArchive(fileName, type, descend ? path : wxString());
}

CDir CDir::MakePlainDir(const wxString& name, bool replace) const
{
    if (replace && m_node->DirExists(name))
        m_node->RemoveDir(name);
    // Fails when the directory still exists (no replace) or cannot be made; on success it is
    // reopened through GetDir to give a handle.
    if (m_node->DirExists(name) || !m_node->MakeDir(name))
        return CDir();
    return GetDir(name, kContainerDirectory, true);
}

CDir CDir::CreateArchive(const wxString& fileName, int type, const wxString& dirName) const
{
    if (!m_node)
        return CDir();
    return CreateArchive(m_node->CreateFile(CleanPath(fileName)), fileName, type, dirName);
}

CDir CDir::CreateArchive(const CFile& file, const wxString& fileName, int type, const wxString& dirName) const
{
    if (!m_node || !file.IsOk())
        return CDir();
    // The archive is opened for writing; it is complete only after FinishArchive.
    const CDir archive(new CDirDataZip(file, *this, type, GetContainerKey(type), GetContainerTag(type),
                                       CleanPath(fileName), CDirDataZip::kForWriting));
    if (dirName.empty())
        return archive;
    // The named directory is made inside the new archive and marked descended, so the caller
    // writes into it and Up leads back to the archive's holder.
    CDir dir = archive.MakeDir(dirName, false, kContainerDirectory, false, true);
    if (dir.IsValid())
        dir.m_node->m_descended = true;
    return dir;
}

bool CDir::FinishArchive() const
{
    return m_node && m_node->FinishArchive();
}

bool CDir::Exists(const wxString& name, int type) const
{
    wxString last(name);
    const CDir node = m_node ? Resolve(last) : CDir();
    // True for a directory of that name, or for an archive file of the given type under it.
    return node.IsValid() && (node.m_node->DirExists(last) || node.m_node->FileExists(GetArchiveFileName(last, type)));
}

bool CDir::Remove(const wxString& name, int type) const
{
    wxString last(name);
    const CDir node = m_node ? Resolve(last) : CDir();
    if (!node.IsValid())
        return false;
    // A directory of the name is removed in preference to an archive file of the type.
    if (node.m_node->DirExists(last))
        return node.m_node->RemoveDir(last);
    const wxString fileName = GetArchiveFileName(last, type);
    return node.m_node->FileExists(fileName) && node.m_node->RemoveFile(fileName);
}

CFile CDir::OpenFile(const wxString& path, int mode) const
{
    wxString last(path);
    const CDir node = m_node ? Resolve(last) : CDir();
    if (!node.IsValid() || !node.m_node->FileExists(last))
        return CFile();
    return node.m_node->OpenFile(last, mode);
}

CFile CDir::CreateFile(const wxString& path) const
{
    wxString last(path);
    const CDir node = m_node ? Resolve(last) : CDir();
    return node.IsValid() ? node.m_node->CreateFile(last) : CFile();
}

bool CDir::FileExists(const wxString& path) const
{
    wxString last(path);
    const CDir node = m_node ? Resolve(last) : CDir();
    return node.IsValid() && node.m_node->FileExists(last);
}

bool CDir::Rename(const wxString& from, const wxString& to) const
{
    // Both names go to this node as given, after cleaning; they are not resolved through parents.
    return m_node && m_node->Rename(CleanPath(from), CleanPath(to));
}

size_t CDir::Traverse(wxDirTraverser& traverser, const wxString& pattern) const
{
    // An invalid handle visits nothing and reports 0.
    return m_node ? m_node->Traverse(wxString(), traverser, pattern, wxDIR_FILES | wxDIR_DIRS) : 0;
}
