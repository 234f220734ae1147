/*
 * Presents a zip archive as a directory tree, over one of two stream chains built by the
 * constructors: file, optional Blowfish package stream and zip reader, or file, 64 KiB buffer,
 * optional cipher and zip writer. On reading, ListEntries reads every entry header once into
 * m_entries, keyed by internal path with directory keys ending in '/', and CheckSizes marks in
 * archive order the entries too large to load; OpenFile later reads one whole entry into memory.
 * On writing, MakeDir and CreateFile append entries until FinishArchive, run at the latest by the
 * destructor, closes the chain from the top down. GetFirst and GetNext share the m_walk members,
 * so one listing runs at a time per node.
 */
#include "storage/dir_data_zip.h"

#include <set>
#include <vector>

#include <wx/datetime.h>
#include <wx/log.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include "storage/blow_fish_stream.h"
#include "storage/path_text.h"

namespace
{
// Extra room allocated past an entry's declared size; ReadEntry keeps only the first size bytes of
// the buffer.
const size_t kBufferSlack = 1024;
// Buffer between the zip or cipher writer and the file, so the file receives large writes.
const size_t kWriteBufferSize = 64 * 1024;
// Sizes that bound the bytes an entry's read goes through: the fixed part of a local header, room for its extra
// field, and the largest data descriptor after the data.
const wxFileOffset kLocalHeaderSize = 30;
const wxFileOffset kExtraAllowance = 1024;
const wxFileOffset kDescriptorSize = 24;

// Directory keys end in '/'; an empty name is not a directory.
bool IsDirName(const wxString& name)
{
    return !name.empty() && name.Last() == '/';
}

// The whole path when it has no '/': "img/a.png" gives "a.png", "a.png" stays "a.png".
wxString LastComponent(const wxString& path)
{
    return path.AfterLast('/');
}

// Empty pattern matches all; with wildcards, a name starting with a dot is not matched by a
// wildcard (third argument true); otherwise the name must equal the pattern.
bool MatchesPattern(const wxString& name, const wxString& pattern)
{
    if (pattern.empty())
        return true;
    if (wxIsWild(pattern))
        return wxMatchWild(pattern, name, true);
    return name == pattern;
}
}  // namespace

// Without an input stream, or when the package stream rejects its frame, no zip reader is made:
// m_archiveIn stays null, IsOk is false and m_entries stays empty, so every lookup fails.
CDirDataZip::CDirDataZip(const CFile& archive, const CDir& parent, int type, const wxString& key, const wxString& tag,
                         const wxString& name)
    : CDirData(type, parent, name), m_archive(archive)
{
    wxInputStream* raw = m_archive.GetInputStream();
    if (!raw)
        return;
    if (!key.empty())
    {
        // A non-empty key means the zip lies inside a package, so the zip reader reads the
        // deciphered bytes.
        m_cipherIn.reset(new wxBlowFishInputStream(*raw, key, tag));
        if (!m_cipherIn->IsValid())
        {
            wxLogError("Can not open package %s: %s", ArchivePath(), m_cipherIn->GetFaultText());
            return;
        }
        raw = m_cipherIn.get();
    }
    m_archiveIn = raw;
    m_zipIn.reset(new wxZipInputStream(*m_archiveIn, wxConvUTF8));
    ListEntries();
}

// Without an output stream m_archiveOut stays null, IsOk is false and every MakeDir or CreateFile
// is refused since m_zipOut is null.
CDirDataZip::CDirDataZip(const CFile& archive, const CDir& parent, int type, const wxString& key, const wxString& tag,
                         const wxString& name, WriteMode)
    : CDirData(type, parent, name), m_archive(archive)
{
    wxOutputStream* raw = m_archive.GetOutputStream();
    if (!raw)
        return;
    m_bufferOut.reset(new wxBufferedOutputStream(*raw, kWriteBufferSize));
    m_archiveOut = m_bufferOut.get();
    if (!key.empty())
    {
        m_cipherOut.reset(new wxBlowFishOutputStream(*m_bufferOut, key, tag));
        m_archiveOut = m_cipherOut.get();
    }
    // Level -1 is the zip writer's default compression.
    m_zipOut.reset(new wxZipOutputStream(*m_archiveOut, -1, wxConvUTF8));
}

// The members go in the reverse order of their declaration: the zip streams before the package stream below
// them, the archive file last.
CDirDataZip::~CDirDataZip()
{
    // A node dropped without an explicit FinishArchive still gets a complete archive; the result
    // is not reported.
    FinishArchive();
}

// Writing: the zip's central directory goes out first, through the package stream, which then writes its last
// block and trailer; the file is closed last. The stream objects stay until the node goes, so that a file still
// open in the archive fails to write instead of writing into a deleted stream.
bool CDirDataZip::FinishArchive()
{
    // A second call returns the first result without touching the streams; a reading node returns
    // false.
    if (m_finished || !m_zipOut)
        return m_finishedOk;
    m_finished = true;
    // Each layer is closed even after an earlier one failed: the close is evaluated before "&&
    // ok", and ok collects every result.
    bool ok = m_zipOut->Close();
    if (m_cipherOut)
        ok = m_cipherOut->Close() && ok;
    // Pushes the bytes still in the buffer down to the file stream before its error state is read.
    m_bufferOut->Sync();
    ok = m_bufferOut->GetLastError() == wxSTREAM_NO_ERROR && ok;
    // Bytes a failed write left in the buffer are dropped: the buffer would otherwise try them again when it is
    // destroyed, on a file that is closed by then.
    m_bufferOut->GetOutputStreamBuffer()->ResetBuffer();
    wxOutputStream* file = m_archive.GetOutputStream();
    ok = file->Close() && file->GetLastError() == wxSTREAM_NO_ERROR && ok;
    m_finishedOk = ok;
    return ok;
}

wxString CDirDataZip::ArchivePath() const
{
    return m_parent.GetPath() + NativeSeparator() + ToNativePath(m_name);
}

void CDirDataZip::ListEntries()
{
    std::vector<EntryMap::iterator> order;
    while (wxZipEntry* raw = m_zipIn->GetNextEntry())
    {
        std::shared_ptr<wxZipEntry> zip(raw);
        wxString name = ToInternalPath(zip->GetInternalName());
        // Leading slashes are stripped and directory entries get a trailing '/', so a directory
        // "/img" becomes the key "img/".
        while (name.StartsWith("/"))
            name.Remove(0, 1);
        if (zip->IsDir() && !IsDirName(name))
            name += '/';
        // With duplicate names the first entry wins: insert keeps the existing key, and only new
        // keys go into order, so a duplicate is neither stored nor counted in the size total.
        auto placed = m_entries.insert({name, Entry{zip, wxString()}});
        if (placed.second)
            order.push_back(placed.first);
    }
    // EOF is the normal end of the listing; other errors are logged, and the entries read so far
    // stay usable.
    if (m_zipIn->GetLastError() != wxSTREAM_EOF && m_zipIn->GetLastError() != wxSTREAM_NO_ERROR)
        wxLogError("Can not read the archive %s: it is damaged or not a zip archive", ArchivePath());
    CheckSizes(order);
}

// Marks the entries that must not be read into memory, in the order the archive lists them.
void CDirDataZip::CheckSizes(std::vector<EntryMap::iterator>& order)
{
    // E.g. 200 MiB then four entries of 250 MiB: the total goes 450, 700, 950 MiB, and the fifth
    // would reach 1200 MiB, above the 1024 MiB limit, so it is refused; a refused entry adds
    // nothing, so a later smaller one can still pass.
    wxFileOffset total = 0;
    for (EntryMap::iterator it : order)
    {
        const wxFileOffset size = it->second.zip->GetSize();
        it->second.refusal = EntrySizeRefusal(size, total);
        if (it->second.refusal.empty())
            total += size;
    }
}

wxString CDirDataZip::EntrySizeRefusal(wxFileOffset size, wxFileOffset total)
{
    // A negative size, one the listing could not give, is refused like an oversized one.
    if (size < 0 || size > kMaxEntrySize)
        return wxString::Format("its size of %lld bytes is above the limit of %lld bytes", static_cast<long long>(size),
                                static_cast<long long>(kMaxEntrySize));
    if (total + size > kMaxExpandedSize)
        return wxString::Format("the archive would expand beyond %lld bytes", static_cast<long long>(kMaxExpandedSize));
    return wxString();
}

bool CDirDataZip::DirExists(const wxString& path)
{
    // "img" is found as the key "img/".
    return m_entries.count(path + "/") > 0;
}

bool CDirDataZip::FileExists(const wxString& path)
{
    return !path.empty() && !IsDirName(path) && m_entries.count(path) > 0;
}

// Allowed only while the archive is being written; the key gets a null zip entry, so it is listed
// but OpenFile never reads it.
bool CDirDataZip::MakeDir(const wxString& path)
{
    if (!m_zipOut || m_finished || !m_zipOut->PutNextDirEntry(path, wxDateTime::Now()))
        return false;
    m_entries[path + "/"] = Entry();
    return true;
}

CFile CDirDataZip::CreateFile(const wxString& path)
{
    // Bytes written into the returned file belong to this entry until the next MakeDir or
    // CreateFile starts another one.
    if (!m_zipOut || m_finished || !m_zipOut->PutNextEntry(path, wxDateTime::Now()))
        return CFile();
    m_entries[path] = Entry();
    return CFile(CDir(this), path, nullptr, m_zipOut.get(), false);
}

CFile CDirDataZip::OpenFile(const wxString& path, int mode)
{
    auto it = m_entries.find(path);
    // Only reading, and only entries listed from the archive: entries written by this node have no
    // zip entry.
    if (mode != 0 || !m_zipIn || it == m_entries.end() || !it->second.zip)
        return CFile();
    if (!it->second.refusal.empty())
    {
        wxLogError("Can not open entry '%s' of %s: %s", path, ArchivePath(), it->second.refusal);
        return CFile();
    }
    // The whole entry goes into memory; the returned file serves its reads from these bytes.
    wxMemoryBuffer bytes;
    if (!ReadEntry(it->second, bytes))
    {
        wxLogError("Can not read entry '%s' of %s: the archive is damaged", path, ArchivePath());
        return CFile();
    }
    return CFile(CDir(this), path, bytes);
}

// Reads exactly the declared size; the zip reader checks the checksum when it reaches the entry's end.
bool CDirDataZip::ReadEntry(Entry& entry, wxMemoryBuffer& bytes)
{
    if (m_cipherIn)
    {
        // The entry's local header, its data and its data descriptor.
        const wxZipEntry& zip = *entry.zip;
        // E.g. the 9-byte name "img/a.png" gives 30 + 9 + 1024 = 1063 bytes, so the run expected
        // ends at offset + 1063 + compressed size + 24.
        const wxFileOffset header = kLocalHeaderSize + zip.GetInternalName().utf8_str().length() + kExtraAllowance;
        m_cipherIn->ExpectRun(zip.GetOffset(), zip.GetOffset() + header + zip.GetCompressedSize() + kDescriptorSize);
    }
    if (!m_zipIn->OpenEntry(*entry.zip))
        return false;
    // Fits size_t: OpenFile reaches here only for entries within kMaxEntrySize.
    const size_t size = static_cast<size_t>(entry.zip->GetSize());
    char* target = static_cast<char*>(bytes.GetWriteBuf(size + kBufferSlack));
    size_t got = 0;
    // Read may return fewer bytes than asked; a zero read ends the loop with got short of size.
    while (got < size)
    {
        const size_t count = m_zipIn->Read(target + got, size - got).LastRead();
        if (count == 0)
            break;
        got += count;
    }
    char extra;
    // One byte more is asked for after the declared size: if the entry still yields data it is
    // longer than declared, and the read fails instead of keeping a cut copy.
    const bool overrun = got == size && m_zipIn->Read(&extra, 1).LastRead() != 0;
    const bool ok = got == size && !overrun && m_zipIn->GetLastError() != wxSTREAM_READ_ERROR;
    // On failure the buffer keeps no bytes.
    bytes.UngetWriteBuf(ok ? size : 0);
    m_zipIn->CloseEntry();
    return ok;
}

// One pass in map order is enough because a directory key is a prefix of its children's keys and
// sorts before them. An entry is visited only when its parent key is in opened; with top "img",
// the key "img/" opens the walk without being reported, "img/a.png" goes to OnFile, "img/sub/" to
// OnDir, and "img/sub/b.png" only when OnDir answered wxDIR_CONTINUE. Paths passed on begin with
// the archive's own path; the count is of files only.
size_t CDirDataZip::Traverse(const wxString& dir, wxDirTraverser& traverser, const wxString& pattern, int flags)
{
    wxString top = ToInternalPath(dir);
    if (IsDirName(top))
        top.RemoveLast();
    const wxString base = ToInternalPath(ArchivePath()) + "/";
    std::set<wxString> opened;
    size_t count = 0;
    for (const auto& item : m_entries)
    {
        const wxString& entry = item.first;
        const bool isDir = IsDirName(entry);
        const wxString bare = isDir ? entry.substr(0, entry.length() - 1) : entry;
        const wxString parent = bare.Find('/', true) == wxNOT_FOUND ? wxString() : bare.BeforeLast('/');
        if (!parent.empty() && !opened.count(parent + "/"))
            continue;
        if (!top.empty())
        {
            if (bare == top || (isDir && (top + "/").StartsWith(entry)))
                opened.insert(isDir ? entry : entry + "/");
            if (!bare.StartsWith(top + "/"))
                continue;
        }
        if (isDir)
        {
            if (!(flags & wxDIR_DIRS))
                continue;
            const wxDirTraverseResult result = traverser.OnDir(base + bare);
            if (result == wxDIR_STOP)
                break;
            if (result == wxDIR_CONTINUE)
                opened.insert(entry);
        }
        else if ((flags & wxDIR_FILES) && MatchesPattern(LastComponent(bare), pattern))
        {
            ++count;
            if (traverser.OnFile(base + bare) == wxDIR_STOP)
                break;
        }
    }
    return count;
}

// Returns the next direct child of dir at or after from: with dir "img", the key "img/sub/" gives
// the name "img/sub", while "img/sub/b.png" is passed over as its rest still holds a '/'. The key
// found is kept in m_walkLast so GetNext resumes after it.
bool CDirDataZip::WalkFrom(EntryMap::const_iterator from, const wxString& dir, wxString* name)
{
    const wxString prefix = dir.empty() ? wxString() : ToInternalPath(dir) + "/";
    for (auto it = from; it != m_entries.end(); ++it)
    {
        if (!it->first.StartsWith(prefix))
            continue;
        const bool isDir = IsDirName(it->first);
        wxString rest = it->first.Mid(prefix.length());
        if (isDir)
            rest.RemoveLast();
        if (rest.empty() || rest.Find('/') != wxNOT_FOUND || !MatchesPattern(rest, m_walkPattern))
            continue;
        if ((isDir && (m_walkFlags & wxDIR_DIRS)) || (!isDir && (m_walkFlags & wxDIR_FILES)))
        {
            m_walkLast = it->first;
            if (name)
                *name = prefix + rest;
            return true;
        }
    }
    // An empty m_walkLast marks the walk as ended, so GetNext returns false without scanning.
    m_walkLast.clear();
    return false;
}

bool CDirDataZip::GetFirst(const wxString& dir, wxString* name, const wxString& pattern, int flags)
{
    // Pattern and flags hold for the GetNext calls that follow; a new GetFirst restarts the walk
    // from the first key.
    m_walkPattern = pattern;
    m_walkFlags = flags;
    return WalkFrom(m_entries.begin(), dir, name);
}

bool CDirDataZip::GetNext(const wxString& dir, wxString* name)
{
    if (m_walkLast.empty())
        return false;
    // Resumes at the first key after the last one returned, applying dir again as given.
    return WalkFrom(m_entries.upper_bound(m_walkLast), dir, name);
}

bool CDirDataZip::HasFiles(const wxString&, const wxString& pattern)
{
    // With a pattern only the text after its last '*' is compared, as a suffix of every key:
    // "*.png" asks whether any entry ends in ".png".
    if (pattern.empty())
        return !m_entries.empty();
    const wxString tail = pattern.AfterLast('*');
    for (const auto& item : m_entries)
    {
        if (item.first.EndsWith(tail))
            return true;
    }
    return false;
}
