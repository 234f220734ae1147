/*
 * Compiles project directories into .darevirudu packages with CCompile and reads them back by
 * deciphering with the package container key and listing the zip entries. The fixture sends user
 * reports into m_reports and captures the log. Each test can then check for a single success or
 * failure report, the logged cause, the package bytes before and after, and that no ".part"
 * temporary is left beside the package. Cases cover what gets packed, replacing an earlier
 * package, refusing bad paths and entries the reader would reject, and removing stale temporaries.
 */
#include "storage/compile.h"

#include <gtest/gtest.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "storage/blow_fish_stream.h"
#include "storage/container_types.h"
#include "storage/user_report.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace
{
class CompileTest : public ::testing::Test
{
protected:
    CompileTest()
    {
        // The global report hook is replaced for the fixture's lifetime, and the destructor
        // restores the previous one. This stops a test's lambda, which captures this, from
        // outliving it.
        m_previous = SetUserReport(
            [this](ReportKind, const wxString& text) { m_reports.push_back(std::string(text.utf8_str())); });
    }
    ~CompileTest() override { SetUserReport(m_previous); }

    bool Compile(const std::string& project)
    {
        // Reports are cleared so each call's reports are checked on their own. The package lands
        // beside the project as "<project>.darevirudu".
        m_reports.clear();
        return CCompile(CDir(wxString::FromUTF8(m_temp.Sub(project)))).Compile();
    }

    // Entry names of a package in the order the archive holds them.
    std::vector<std::string> Entries(const std::string& package)
    {
        wxFileInputStream file(wxString::FromUTF8(m_temp.Sub(package)));
        // The same container key and "vks" tag the package is written with. Any other key would
        // give bytes the zip reader cannot parse.
        wxBlowFishInputStream plain(file, GetContainerKey(kContainerPackage), "vks");
        wxZipInputStream zip(plain);
        std::vector<std::string> names;
        // The unique_ptr frees each entry, and the loop ends when GetNextEntry returns null.
        // Directories get a trailing '/' so they differ from files of the same name.
        while (std::unique_ptr<wxZipEntry> entry{zip.GetNextEntry()})
            names.push_back(std::string(entry->GetInternalName().utf8_str()) + (entry->IsDir() ? "/" : ""));
        return names;
    }

    std::vector<std::string> Leftovers() const
    {
        std::vector<std::string> names;
        // Only the top level of the temporary directory is scanned, and any name containing
        // ".part" counts.
        for (const auto& entry : std::filesystem::directory_iterator(m_temp.Path()))
        {
            const std::string name = entry.path().filename().string();
            if (name.find(".part") != std::string::npos)
                names.push_back(name);
        }
        return names;
    }

    orvtest::TempDir m_temp;
    orvtest::LogCapture m_log;
    std::vector<std::string> m_reports;
    UserReportFunction m_previous;
};

// A sparse file of the given size: instant, and takes no room on the disk.
void MakeSparse(const std::string& path, std::uintmax_t size)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    {
        // The inner scope closes the stream, so the file exists and is empty before resize_file
        // extends it.
        std::ofstream touch(path);
    }
    std::filesystem::resize_file(path, size);
}

const std::vector<std::string> kSuccess = {"Project successfully compiled"};
const std::vector<std::string> kFailure = {"Failed to compile Project"};
}  // namespace

TEST_F(CompileTest, StudioBecomesAPackageBesideIt)
{
    m_temp.Write("Studio/index.xml", "<application/>");
    m_temp.Write("Studio/img/a.png", "PNG");
    ASSERT_TRUE(Compile("Studio")) << m_log.Dump();
    EXPECT_EQ(m_reports, kSuccess);
    // The project folder itself is the top entry, so every path starts with "Studio/". Each
    // directory has its own entry.
    EXPECT_EQ(Entries("Studio.darevirudu"),
              (std::vector<std::string>{"Studio/", "Studio/img/", "Studio/img/a.png", "Studio/index.xml"}));

    // The source is renamed away so that GetDir with the darevirudu alias can only find the
    // package.
    std::filesystem::rename(m_temp.Sub("Studio"), m_temp.Sub("Studio.src"));
    const CDir opened = CDir(wxString::FromUTF8(m_temp.Path())).GetDir("Studio", AddContainerAlias("darevirudu"), true);
    ASSERT_TRUE(opened.IsOk());
    // Inside the package, the project folder opens as a path below "Studio.darevirudu".
    EXPECT_EQ(opened.GetPath(), wxString::FromUTF8(m_temp.Sub("Studio.darevirudu/Studio")));
    EXPECT_TRUE(opened.FileExists("img/a.png"));
    EXPECT_TRUE(Leftovers().empty());
}

TEST_F(CompileTest, HiddenFilesArePackedAndEmptyDirectoriesAreNot)
{
    m_temp.Write("P/.hidden", "h");
    m_temp.Write("P/.dir/x", "x");
    // A directory holding only empty directories yields no entries at all, while hidden names are
    // packed like any others.
    std::filesystem::create_directories(m_temp.Sub("P/empty/deeper"));
    ASSERT_TRUE(Compile("P"));
    std::vector<std::string> entries = Entries("P.darevirudu");
    // Entries are sorted because this test checks which entries exist, not their order.
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"P/", "P/.dir/", "P/.dir/x", "P/.hidden"}));
}

TEST_F(CompileTest, CompilingAgainReplacesThePackage)
{
    m_temp.Write("P/a.txt", "first");
    ASSERT_TRUE(Compile("P"));
    m_temp.Write("P/a.txt", "second, longer");
    m_temp.Write("P/b.txt", "b");
    ASSERT_TRUE(Compile("P"));
    std::vector<std::string> entries = Entries("P.darevirudu");
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"P/", "P/a.txt", "P/b.txt"}));
    // Without the source directory, "P" resolves to the package, and the read shows the second
    // content replaced the first.
    std::filesystem::remove_all(m_temp.Sub("P"));  // so that the name finds the package
    const CDir package = CDir(wxString::FromUTF8(m_temp.Path())).GetDir("P", AddContainerAlias("darevirudu"), false);
    CFile file = package.OpenFile("P/a.txt");
    wxMemoryBuffer bytes;
    ASSERT_TRUE(file.ReadAll(bytes)) << m_log.Dump();
    EXPECT_EQ(std::string(static_cast<char*>(bytes.GetData()), bytes.GetDataLen()), "second, longer");
    EXPECT_TRUE(package.FileExists("P/b.txt"));
}

// A compile that fails half-way must leave the package of the previous compile as it was.
TEST_F(CompileTest, AnUnreadableFileKeepsTheOldPackage)
{
    m_temp.Write("P/a.txt", "a");
    ASSERT_TRUE(Compile("P"));
    const std::string before = m_temp.Read("P.darevirudu");
    // A link to a missing file cannot be opened, so the second compile fails after the first one
    // succeeded.
    std::filesystem::create_symlink(m_temp.Sub("nowhere"), m_temp.Sub("P/z-dangling"));
    m_log.Clear();
    EXPECT_FALSE(Compile("P"));
    EXPECT_EQ(m_reports, kFailure);
    EXPECT_TRUE(m_log.Contains("File open error !", wxLOG_Error)) << m_log.Dump();
    // The package keeps the first compile's bytes exactly, and no temporary is left behind.
    EXPECT_EQ(m_temp.Read("P.darevirudu"), before);
    EXPECT_TRUE(Leftovers().empty());
}

TEST_F(CompileTest, ANameWithAnExtensionKeepsIt)
{
    m_temp.Write("Studio.live/index.xml", "<application/>");
    ASSERT_TRUE(Compile("Studio.live"));
    // The directory's own ".live" stays, and ".darevirudu" is appended after it.
    EXPECT_EQ(Entries("Studio.live.darevirudu"), (std::vector<std::string>{"Studio.live/", "Studio.live/index.xml"}));
}

TEST_F(CompileTest, ABadProjectPathIsRefused)
{
    // A regular file as the project path is refused with a log line naming it. A missing path logs
    // "Bad path" and creates no package.
    m_temp.Write("single", "file");
    EXPECT_FALSE(Compile("single"));
    EXPECT_EQ(m_reports, kFailure);
    EXPECT_TRUE(m_log.Contains("'" + m_temp.Sub("single") + "' is single file not directory Bad path ", wxLOG_Error))
        << m_log.Dump();
    EXPECT_FALSE(Compile("missing"));
    EXPECT_EQ(m_reports, kFailure);
    EXPECT_TRUE(m_log.Contains("Bad path '" + m_temp.Path() + "/missing'", wxLOG_Error)) << m_log.Dump();
    EXPECT_FALSE(m_temp.Exists("missing.darevirudu"));
}

// Every failure names what made it fail, reports the failure and leaves the previous package as it was, without
// a temporary file. Before these checks, an unlistable directory and the oversized files compiled "successfully"
// into a package that lacked the directory or that the reader then refused.
TEST_F(CompileTest, FailuresNameTheirCauseAndKeepTheOldPackage)
{
    // Worked limits: 300 MiB is 314572800 bytes, above the 268435456-byte (256 MiB) entry limit.
    // Five files of 230 MiB are each under that limit but total 1205862400 bytes, above the
    // 1073741824-byte archive limit.
    const std::uintmax_t kMiB = 1024 * 1024;
    const struct
    {
        const char* name;
        std::function<void(const orvtest::TempDir&)> prepare;
        std::string message;  // with <P> for the project directory's path
        bool needsNonRoot;
    } cases[] = {
        {"unlistable directory",
         [](const orvtest::TempDir& t) {
             t.Write("P/sub/y.txt", "y");
             // Mode 0 stops a non-root user from listing sub. The permission is restored after
             // each row so the temporary directory can be removed.
             chmod(t.Sub("P/sub").c_str(), 0);
         },
         "Can not list the directory '<P>/sub'", true},
        {"entry above the reader's limit",
         [&](const orvtest::TempDir& t) { MakeSparse(t.Sub("P/big.bin"), 300 * kMiB); },
         "Can not pack '<P>/big.bin': its size of 314572800 bytes is above the limit of 268435456 bytes", false},
        {"package beyond the reader's total",
         [&](const orvtest::TempDir& t) {
             for (int i = 0; i < 5; ++i)
                 MakeSparse(t.Sub("P/part" + std::to_string(i)), 230 * kMiB);
         },
         "the archive would expand beyond 1073741824 bytes", false},
        {"name that is not text", [](const orvtest::TempDir& t) { t.Write("P/\xff\xfe.txt", "x"); },
         "its name is not valid text in the system's file name encoding", false},
        {"FIFO", [](const orvtest::TempDir& t) { mkfifo(t.Sub("P/fifo").c_str(), 0600); },
         "Can not pack '<P>/fifo': it is not a regular file", false},
        {"dangling link",
         [](const orvtest::TempDir& t) { std::filesystem::create_symlink(t.Sub("nowhere"), t.Sub("P/gone")); },
         "File open error ! '<P>/gone'", false},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.name);
        // Root can list the directory despite mode 0, so this row would not fail and is skipped.
        if (row.needsNonRoot && geteuid() == 0)
        {
            std::cout << "[ SKIPPED  ] " << row.name << ": root lists every directory (the program test runs it "
                      << "as another user)\n";
            continue;
        }
        orvtest::TempDir temp;
        temp.Write("P/index.xml", "<application/>");
        // A first good compile gives the package bytes that every failure must leave unchanged.
        ASSERT_TRUE(CCompile(CDir(wxString::FromUTF8(temp.Sub("P")))).Compile());
        const std::string before = temp.Read("P.darevirudu");
        row.prepare(temp);
        m_log.Clear();
        m_reports.clear();
        EXPECT_FALSE(CCompile(CDir(wxString::FromUTF8(temp.Sub("P")))).Compile());
        EXPECT_EQ(m_reports, kFailure);
        std::string message = row.message;
        // Only the first "<P>" is replaced, which is enough because each message holds at most
        // one.
        if (message.find("<P>") != std::string::npos)
            message.replace(message.find("<P>"), 3, temp.Sub("P"));
        EXPECT_TRUE(m_log.Contains(message, wxLOG_Error)) << m_log.Dump();
        EXPECT_EQ(temp.Read("P.darevirudu"), before);
        // Any ".part" name left in the directory means the failed compile did not clean up its
        // temporary.
        for (const auto& entry : std::filesystem::directory_iterator(temp.Path()))
            EXPECT_EQ(entry.path().filename().string().find(".part"), std::string::npos) << entry.path();
        // For rows without P/sub this chmod fails and changes nothing.
        chmod(temp.Sub("P/sub").c_str(), 0700);
    }
}

// Where '/' separates paths, '\' is an ordinary character of a file name.
TEST_F(CompileTest, ABackslashStaysInsideAName)
{
    // On this platform '/' is the only separator, so "a\b.txt" is one file name and "d\e" one
    // directory.
    m_temp.Write("P/a\\b.txt", "ab");
    m_temp.Write("P/d\\e/f.txt", "f");
    ASSERT_TRUE(Compile("P")) << m_log.Dump();
    std::vector<std::string> entries = Entries("P.darevirudu");
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"P/", "P/a\\b.txt", "P/d\\e/", "P/d\\e/f.txt"}));
}

// The temporary file is created new under a name nobody can guess: a link planted under the name an earlier
// version used (".<package>.<pid>.part") is never written through.
TEST_F(CompileTest, APlantedLinkIsNeverFollowed)
{
    m_temp.Write("P/index.xml", "<application/>");
    const std::string victim = m_temp.Write("victim", "secret");
    chmod(victim.c_str(), 0600);
    // The link points at a file with mode 0600. Writing through it would change victim's content.
    std::filesystem::create_symlink(victim, m_temp.Sub(".P.darevirudu." + std::to_string(getpid()) + ".part"));
    ASSERT_TRUE(Compile("P")) << m_log.Dump();
    EXPECT_EQ(m_temp.Read("victim"), "secret");
    struct stat status = {};
    ASSERT_EQ(stat(m_temp.Sub("P.darevirudu").c_str(), &status), 0);
    // Setting the umask returns the old one, which is then put back. This reads the current mask
    // without changing it.
    const mode_t mask = umask(0);
    umask(mask);
    // The package has the default mode 0666 minus the umask, so it was made as a new file and not
    // through the link to the 0600 victim.
    EXPECT_EQ(status.st_mode & 0777, 0666 & ~mask);
}

// Temporaries of a compile that was killed outright go with the next compile of the same package; those of a
// running process stay, and none of them is ever packed.
TEST_F(CompileTest, StaleTemporariesAreRemovedAndNeverPacked)
{
    m_temp.Write("P/index.xml", "<application/>");
    // Inside the project, names that look like temporaries are packed or skipped by their pattern.
    // The .Q temporary is left out, while .notes.2024.part is packed as an ordinary file.
    m_temp.Write("P/.Q.darevirudu.77.0123456789abcdef.part", "partial package of a sub-project");
    m_temp.Write("P/.notes.2024.part", "a file of the project that only looks similar");
    const std::string dead = ".P.darevirudu.4194305.0123456789abcdef.part";  // above the largest process id
    const std::string oldStyle = ".P.darevirudu.4194305.part";
    // The parent process id belongs to a live process, so a temporary carrying it must survive the
    // compile.
    const std::string running = ".P.darevirudu." + std::to_string(getppid()) + ".0123456789abcdef.part";
    // "notes" in place of the random part does not fit the temporary pattern, so this file is
    // kept.
    const std::string other = ".P.darevirudu.4194305.notes.part";
    for (const std::string& name : {dead, oldStyle, running, other})
        m_temp.Write(name, "partial");
    ASSERT_TRUE(Compile("P")) << m_log.Dump();
    EXPECT_FALSE(m_temp.Exists(dead));
    EXPECT_FALSE(m_temp.Exists(oldStyle));
    EXPECT_TRUE(m_temp.Exists(running));
    EXPECT_TRUE(m_temp.Exists(other));
    std::vector<std::string> entries = Entries("P.darevirudu");
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"P/", "P/.notes.2024.part", "P/index.xml"}));
}
