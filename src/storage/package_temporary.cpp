/*
 * Handles the temporary file a package is compiled into: Create makes a fresh random name beside
 * the package and creates it exclusively, readable by its owner only; TakeFile hands the open
 * stream to the writer; Place gives it the new-file mode and renames it over the package; Discard,
 * also run by the destructor, removes it. Between Arm and Disarm the path sits in a static buffer
 * and the signals in kSignals run a handler that unlinks it; buffer, flag and saved handlers are
 * process-wide, so one object may be armed at a time.
 */
#include "storage/package_temporary.h"

#include <csignal>
#include <cstring>
#include <random>

#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <wx/dir.h>
#include <wx/file.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/process.h>
#include <wx/utils.h>
#include <wx/wfstream.h>

#include "storage/path_text.h"

namespace
{
const char kSuffix[] = ".part";
// Each attempt draws a new random part; after eight taken names Create logs an error and leaves
// the object without a file.
const int kCreateAttempts = 8;
const int kSignals[] = {
    SIGINT,
    SIGTERM,
#ifdef SIGHUP
    SIGHUP,
#endif
};
const size_t kSignalCount = sizeof kSignals / sizeof kSignals[0];

// What the signal handler may touch: a fixed buffer with the path, set before the handlers are installed and
// cleared after they are removed.
char g_pendingPath[4096];
// Set only after the path is fully copied, so a handler running earlier unlinks nothing.
volatile std::sig_atomic_t g_pendingArmed = 0;
// The handlers found when arming, put back by Disarm.
void (*g_previousHandlers[kSignalCount])(int);

extern "C" void RemovePendingOnSignal(int signal)
{
    if (g_pendingArmed)
    {
#ifdef _WIN32
        _unlink(g_pendingPath);
#else
        unlink(g_pendingPath);
#endif
    }
    // The program still ends as the signal says.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

wxString RandomPart()
{
    std::random_device device;
    const unsigned long long high = device();
    // The first draw is masked to 32 bits; with 32-bit draws the text is 16 lowercase hex digits,
    // the form IsRandomPart accepts.
    return wxString::Format("%08llx%08llx", high & 0xffffffffULL, static_cast<unsigned long long>(device()));
}

bool IsDigits(const wxString& text)
{
    if (text.empty())
        return false;
    for (wxUniChar c : text)
    {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

bool IsRandomPart(const wxString& text)
{
    if (text.length() != 16)
        return false;
    for (wxUniChar c : text)
    {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

// Mode of a newly created file: everything the creation mask lets through of read and write for all.
int NewFileMode()
{
#ifdef _WIN32
    return wxS_DEFAULT;
#else
    // The mask can only be read by setting it, so it is set to 0 and restored at once; a mask of
    // 022 gives mode 0644.
    const mode_t mask = umask(0);
    umask(mask);
    return static_cast<int>(0666 & ~mask);
#endif
}
}  // namespace

CPackageTemporary::CPackageTemporary(const CDir& holder, const wxString& packageName)
    : m_holder(holder), m_package(packageName)
{
    Create();
}

CPackageTemporary::~CPackageTemporary()
{
    Discard();
}

// Exclusive creation refuses an existing name, a link included, so a name somebody planted is simply passed over.
bool CPackageTemporary::Create()
{
    for (int attempt = 0; attempt < kCreateAttempts; ++attempt)
    {
        // E.g. package "data.pak" in process 4321 gives ".data.pak.4321.0123456789abcdef.part".
        m_name = wxString::Format(".%s.%lu.%s%s", m_package, wxGetProcessId(), RandomPart(), kSuffix);
        m_path = m_holder.GetPath() + NativeSeparator() + m_name;
        wxFile file;
        Arm();  // before the file exists, so that no signal can come between its creation and its guard
        {
            wxLogNull quiet;
            // Without overwrite, Create fails on a taken name; wxLogNull keeps those expected
            // failures out of the log.
            if (!file.Create(m_path, false, wxS_IRUSR | wxS_IWUSR))
            {
                Disarm();
                continue;
            }
        }
        const int fd = file.fd();
        // Detached so that the wxFileOutputStream alone owns the descriptor.
        file.Detach();
        m_file = CFile(m_holder, m_name, nullptr, new wxFileOutputStream(fd), true);
        return true;
    }
    wxLogError("Can not create a new file beside %s", m_holder.GetPath() + NativeSeparator() + m_package);
    m_name.clear();
    m_path.clear();
    return false;
}

CFile CPackageTemporary::TakeFile()
{
    // Leaves this object without the file, so Discard and the destructor no longer reset the
    // handle the writer uses; the path stays for Place or Discard.
    CFile file = m_file;
    m_file = CFile();
    return file;
}

bool CPackageTemporary::Place()
{
    if (m_path.empty())
        return false;
    const wxString target = m_holder.GetPath() + NativeSeparator() + m_package;
    bool ok;
    {
        wxLogNull quiet;
        // The owner-only mode is widened before the rename, which replaces an existing package;
        // failure of either step discards the temporary.
        ok = wxFileName(m_path).SetPermissions(NewFileMode()) && wxRenameFile(m_path, target, true);
    }
    if (!ok)
    {
        Discard();
        return false;
    }
    // Disarmed only after the rename: the file now carries the package's name and must outlive a
    // signal.
    Disarm();
    m_path.clear();
    return true;
}

void CPackageTemporary::Discard()
{
    m_file = CFile();
    // An empty path means never created, already placed or already discarded, so repeated calls do
    // nothing more.
    if (m_path.empty())
        return;
    {
        wxLogNull quiet;
        wxRemoveFile(m_path);
    }
    Disarm();
    m_path.clear();
}

void CPackageTemporary::Arm()
{
    const wxScopedCharBuffer bytes = m_path.fn_str();
    if (bytes.length() >= sizeof g_pendingPath)
        return;  // no such path exists on the systems this runs on; the file is still removed on failure
    std::memcpy(g_pendingPath, bytes.data(), bytes.length() + 1);
    g_pendingArmed = 1;
    for (size_t i = 0; i < kSignalCount; ++i)
        g_previousHandlers[i] = std::signal(kSignals[i], RemovePendingOnSignal);
}

void CPackageTemporary::Disarm()
{
    if (!g_pendingArmed)
        return;
    for (size_t i = 0; i < kSignalCount; ++i)
        std::signal(kSignals[i], g_previousHandlers[i] == SIG_ERR ? SIG_DFL : g_previousHandlers[i]);
    g_pendingArmed = 0;
}

bool CPackageTemporary::IsTemporaryName(const wxString& fileName)
{
    wxString middle;
    // E.g. ".data.pak.4321.0123456789abcdef.part" leaves "data.pak.4321.0123456789abcdef": the
    // last part is 16 hex digits, and "data.pak.4321" holds a dot and ends in the digits "4321",
    // so it matches.
    if (!fileName.StartsWith(".") || !fileName.EndsWith(kSuffix, &middle))
        return false;
    const wxString random = middle.AfterLast('.');
    const wxString before = middle.BeforeLast('.');
    return IsRandomPart(random) && before.Find('.') != wxNOT_FOUND && IsDigits(before.AfterLast('.'));
}

void CPackageTemporary::RemoveStale(const CDir& holder, const wxString& packageName)
{
    // Listing and removal errors stay out of the log.
    wxLogNull quiet;
    wxDir dir(holder.GetPath());
    const wxString prefix = "." + packageName + ".";
    wxString name;
    std::vector<wxString> stale;
    for (bool found = dir.IsOpened() && dir.GetFirst(&name, wxString(), wxDIR_FILES | wxDIR_HIDDEN); found;
         found = dir.GetNext(&name))
    {
        // ".<package>.<pid>.<random>.part", or ".<package>.<pid>.part" as earlier versions named it.
        wxString rest;
        unsigned long pid = 0;
        if (!name.StartsWith(prefix, &rest) || !rest.BeforeFirst('.').ToULong(&pid))
            continue;
        const wxString tail = rest.AfterFirst('.');
        // E.g. rest "4321.0123456789abcdef.part" gives pid 4321 and tail "0123456789abcdef.part",
        // whose part before the first dot is 16 hex digits followed only by ".part".
        const bool ours = tail == "part" || (tail.EndsWith(kSuffix) && IsRandomPart(tail.BeforeFirst('.')) &&
                                             tail.BeforeFirst('.') + kSuffix == tail);
        // A file is removed only when its process id is not this process and no such process runs;
        // names are collected first and removed after the listing, so removing does not disturb
        // the walk.
        if (ours && pid != wxGetProcessId() && !wxProcess::Exists(static_cast<int>(pid)))
            stale.push_back(name);
    }
    for (const wxString& file : stale)
        wxRemoveFile(holder.GetPath() + NativeSeparator() + file);
}
