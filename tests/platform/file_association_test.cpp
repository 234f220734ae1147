/*
 * Tests registering and unregistering the program's file type with RegisterFileType and
 * UnregisterFileType, against a temporary tree that XDG_DATA_HOME and XDG_CONFIG_HOME point into,
 * with a PATH that has no desktop database tools. Most tests compare the whole tree, read by
 * Files, with the expected map from RegisteredFiles: the MIME package, the desktop entry,
 * mimeapps.list and one icon per size taken from the same resources the program installs.
 * CScopedEnv guards restore each variable on destruction. A test's local guards are destroyed
 * before the fixture's, so a test can override a variable and the fixture still restores the
 * original afterwards.
 */
#include "platform/file_association.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "platform/resources.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace
{
// The absolute path most tests register; it appears quoted in kDesktopEntry's Exec line, so the
// two must change together.
const char kExe[] = "/opt/varnek/varnekorvpanel";

// The desktop entry expected byte for byte: Exec holds the quoted kExe followed by %f, and
// MimeType names the same type that kMimePackage declares.
const char kDesktopEntry[] =
    "[Desktop Entry]\nType=Application\nVersion=1.0\nName=VARNEK Orvanta Panel\n"
    "Comment=Remote control panel for VARNEK Orvanta audio processors\n"
    "Exec=\"/opt/varnek/varnekorvpanel\" %f\nIcon=varnekorvpanel\nMimeType=application/x-darevirudu;\n"
    "Terminal=false\nNoDisplay=true\nCategories=AudioVideo;Audio;\n";

// The expected shared-mime-info package; its icon name must match the file name of the icons under
// hicolor.
const char kMimePackage[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
    "  <mime-type type=\"application/x-darevirudu\">\n"
    "    <comment>VARNEK Orvanta Panel File</comment>\n"
    "    <icon name=\"varnekorvpanel\"/>\n"
    "    <glob pattern=\"*.darevirudu\"/>\n"
    "  </mime-type>\n"
    "</mime-info>\n";

// Sets an environment variable for the life of the object.
class CScopedEnv
{
public:
    // A nullopt value unsets the variable, so a test can check behaviour when a variable is
    // absent, not just empty.
    CScopedEnv(const char* name, const std::optional<std::string>& value) : m_name(name)
    {
        // The old value is copied at once because a later setenv may invalidate the pointer getenv
        // returned; nullopt records that the variable was unset.
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    // Guards on the same name must be destroyed in reverse order of construction for the first
    // guard's saved value to win, which C++ member and local destruction order gives.
    ~CScopedEnv()
    {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    // Only the pointer is stored, so the name must outlive the guard; every caller here passes a
    // string literal.
    const char* m_name;
    std::optional<std::string> m_old;
};

// Temporary XDG homes, and a PATH without the desktop database tools unless a test puts them back.
class FileAssociationTest : public testing::Test
{
protected:
    // Members are built in declaration order, so m_dir exists before the Sub calls. PATH names
    // only a directory in the tree, so registration cannot find the database tools and writes
    // nothing but its own files.
    FileAssociationTest()
        : m_dataHome("XDG_DATA_HOME", m_dir.Sub("data")),
          m_configHome("XDG_CONFIG_HOME", m_dir.Sub("config")),
          m_path("PATH", m_dir.Sub("no-tools"))
    {
    }

    // Every file below the temporary directory with its content, by relative path.
    std::map<std::string, std::string> Files() const
    {
        std::map<std::string, std::string> files;
        // Only regular files count, so directories left empty after unregistration do not make a
        // tree differ.
        for (const auto& entry : fs::recursive_directory_iterator(m_dir.Path()))
        {
            if (entry.is_regular_file())
            {
                // Keys are relative to the temporary root, e.g. "config/mimeapps.list", the same
                // form RegisteredFiles uses.
                const std::string name = fs::relative(entry.path(), m_dir.Path()).string();
                files[name] = m_dir.Read(name);
            }
        }
        return files;
    }

    // The mimeapps.list content is a parameter because it depends on what the list held before
    // registering.
    static std::map<std::string, std::string> RegisteredFiles(const std::string& desktopEntry,
                                                              const std::string& mimeApps)
    {
        std::map<std::string, std::string> files = {
            {"data/mime/packages/varnekorvpanel.xml", kMimePackage},
            {"data/applications/varnekorvpanel.desktop", desktopEntry},
            {"config/mimeapps.list", mimeApps},
        };
        // Size 16 gives a key below "data/icons/hicolor/16x16/apps/", holding the bytes of the
        // resource "icon_16.png".
        for (int size : GetProgramIconSizes())
        {
            const CResourceBytes png = GetResourceBytes(wxString::Format("icon_%d.png", size));
            files["data/icons/hicolor/" + std::to_string(size) + "x" + std::to_string(size) +
                  "/apps/varnekorvpanel.png"] = std::string(reinterpret_cast<const char*>(png.data), png.size);
        }
        return files;
    }

    // Declared before the guards, so the guards are destroyed first and the variables are restored
    // before m_dir itself is destroyed.
    orvtest::TempDir m_dir;
    CScopedEnv m_dataHome;
    CScopedEnv m_configHome;
    CScopedEnv m_path;
};

// The whole mimeapps.list expected when registration starts from no list: one section with one
// entry.
const char kOurDefault[] = "[Default Applications]\napplication/x-darevirudu=varnekorvpanel.desktop\n";
}  // namespace

// A successful registration must log nothing.
TEST_F(FileAssociationTest, RegisterWritesTheTypeTheEntryTheIconsAndTheDefault)
{
    orvtest::LogCapture log;
    EXPECT_TRUE(RegisterFileType(kExe));
    EXPECT_EQ(Files(), RegisteredFiles(kDesktopEntry, kOurDefault));
    EXPECT_TRUE(log.Records().empty()) << log.Dump();
}

// A second run overwrites instead of adding, so the tree still equals one registration.
TEST_F(FileAssociationTest, RegisteringTwiceLeavesOneSet)
{
    ASSERT_TRUE(RegisterFileType(kExe));
    ASSERT_TRUE(RegisterFileType(kExe));
    EXPECT_EQ(Files(), RegisteredFiles(kDesktopEntry, kOurDefault));
}

// The Exec line is rewritten to the new path; no trace of the old path remains.
TEST_F(FileAssociationTest, RegisteringAMovedProgramRewritesItsPath)
{
    ASSERT_TRUE(RegisterFileType("/old/place/varnekorvpanel"));
    ASSERT_TRUE(RegisterFileType(kExe));
    EXPECT_EQ(Files(), RegisteredFiles(kDesktopEntry, kOurDefault));
}

// A list with other sections and another desktop entry must come back byte for byte after a
// register and unregister round trip.
TEST_F(FileAssociationTest, UnregisterRemovesOurFilesAndKeepsEverythingElse)
{
    const std::string mimeApps =
        "[Default Applications]\ntext/html=firefox.desktop\n\n[Added Associations]\n"
        "text/plain=gedit.desktop;\n";
    m_dir.Write("config/mimeapps.list", mimeApps);
    m_dir.Write("data/applications/other.desktop", "[Desktop Entry]\n");
    const auto before = Files();
    ASSERT_TRUE(RegisterFileType(kExe));
    ASSERT_TRUE(UnregisterFileType());
    EXPECT_EQ(Files(), before);
}

// The default belongs to another entry, so there is nothing of ours to remove; the list, which
// lacks a final newline, must stay byte for byte and nothing is logged.
TEST_F(FileAssociationTest, UnregisterOfNothingDoesNothingAndSaysNothing)
{
    m_dir.Write("config/mimeapps.list", "[Default Applications]\napplication/x-darevirudu=other.desktop");
    const auto before = Files();
    orvtest::LogCapture log;
    EXPECT_TRUE(UnregisterFileType());
    EXPECT_EQ(Files(), before);
    EXPECT_TRUE(log.Records().empty()) << log.Dump();
}

// A directory in place of the list makes reading fail. Registration returns false and logs the
// path but leaves the directory, while the desktop entry written before it stays, so earlier steps
// are not rolled back.
TEST_F(FileAssociationTest, AMimeAppsListThatCannotBeReadIsNotReplaced)
{
    fs::create_directories(m_dir.Sub("config/mimeapps.list"));
    orvtest::LogCapture log;
    EXPECT_FALSE(RegisterFileType(kExe));
    EXPECT_TRUE(log.Contains("Can not read '" + m_dir.Sub("config/mimeapps.list") + "'", wxLOG_Error)) << log.Dump();
    EXPECT_TRUE(fs::is_directory(m_dir.Sub("config/mimeapps.list")));
    EXPECT_EQ(m_dir.Read("data/applications/varnekorvpanel.desktop"), kDesktopEntry);
}

// The write goes through the link into its target, whose empty section gains our entry, giving
// exactly kOurDefault.
TEST_F(FileAssociationTest, ALinkedMimeAppsListStaysALink)
{
    m_dir.Write("dotfiles/mimeapps.list", "[Default Applications]\n");
    fs::create_directories(m_dir.Sub("config"));
    fs::create_symlink(m_dir.Sub("dotfiles/mimeapps.list"), m_dir.Sub("config/mimeapps.list"));
    ASSERT_TRUE(RegisterFileType(kExe));
    EXPECT_TRUE(fs::is_symlink(m_dir.Sub("config/mimeapps.list")));
    EXPECT_EQ(m_dir.Read("dotfiles/mimeapps.list"), kOurDefault);
}

// A relative path and a path with a newline are both refused before anything is written: two
// errors and an empty tree.
TEST_F(FileAssociationTest, AProgramPathNoDesktopEntryCanHoldIsRefused)
{
    orvtest::LogCapture log;
    EXPECT_FALSE(RegisterFileType("relative/varnekorvpanel"));
    EXPECT_FALSE(RegisterFileType("/opt/new\nline/varnekorvpanel"));
    EXPECT_EQ(log.Count("Can not register the file type for", wxLOG_Error), 2) << log.Dump();
    EXPECT_TRUE(Files().empty());
}

// With HOME set, an unset XDG_DATA_HOME and a relative XDG_CONFIG_HOME both fall back to
// HOME/.local/share and HOME/.config.
TEST_F(FileAssociationTest, WithoutXdgVariablesTheHomeDefaultsAreUsed)
{
    CScopedEnv home("HOME", m_dir.Sub("home"));
    CScopedEnv data("XDG_DATA_HOME", std::nullopt);
    CScopedEnv config("XDG_CONFIG_HOME", "relative/is/ignored");
    ASSERT_TRUE(RegisterFileType(kExe));
    EXPECT_EQ(m_dir.Read("home/.local/share/applications/varnekorvpanel.desktop"), kDesktopEntry);
    EXPECT_EQ(m_dir.Read("home/.config/mimeapps.list"), kOurDefault);
}

// With the real tools the desktop's MIME database learns the type, and forgets it again.
TEST_F(FileAssociationTest, TheMimeDatabaseLearnsAndForgetsTheType)
{
    // The standard directories put update-mime-database back on PATH; without it the test is
    // skipped.
    CScopedEnv path("PATH", "/usr/local/bin:/usr/bin:/bin");
    if (!fs::exists("/usr/bin/update-mime-database"))
        GTEST_SKIP() << "update-mime-database is not installed";
    ASSERT_TRUE(RegisterFileType(kExe));
    // The tool's globs2 output must pair our type with its glob after registering.
    EXPECT_NE(m_dir.Read("data/mime/globs2").find("application/x-darevirudu:*.darevirudu"), std::string::npos);
    ASSERT_TRUE(UnregisterFileType());
    // After unregistering no line mentions the glob at all.
    EXPECT_EQ(m_dir.Read("data/mime/globs2").find("darevirudu"), std::string::npos);
}

// Registration replaces another program's default for the type; unregistration gives it back, and the list keeps
// its mode. Before, the other default was simply lost and the list became 644.
TEST_F(FileAssociationTest, UnregisterRestoresTheDefaultThatRegistrationReplaced)
{
    // Another entry is the default, with a trailing semicolon, beside unrelated keys and sections,
    // and the list has mode 0600.
    const std::string mimeApps =
        "[Default Applications]\napplication/x-darevirudu=other.desktop;\n"
        "text/html=firefox.desktop\n\n[Added Associations]\ntext/plain=gedit.desktop;\n";
    const std::string list = m_dir.Write("config/mimeapps.list", mimeApps);
    chmod(list.c_str(), 0600);
    ASSERT_TRUE(RegisterFileType(kExe));
    std::string registered = mimeApps;
    // 14 is the length of "other.desktop;", so the whole value, semicolon included, is replaced by
    // our entry.
    registered.replace(registered.find("other.desktop;"), 14, "varnekorvpanel.desktop");
    EXPECT_EQ(m_dir.Read("config/mimeapps.list"), registered);
    // If this second call remembered our entry as the replaced default, unregistering would
    // restore ours instead of the other one.
    ASSERT_TRUE(RegisterFileType(kExe));  // registering again must not take our own entry for the previous one
    ASSERT_TRUE(UnregisterFileType());
    EXPECT_EQ(m_dir.Read("config/mimeapps.list"), mimeApps);
    // Only the permission bits are compared, so the list must keep 0600 and not fall back to a
    // default mode.
    struct stat status = {};
    ASSERT_EQ(stat(list.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    // Files counts every regular file in the tree, so a remembered default left behind in any file
    // would make this larger than 1.
    EXPECT_EQ(Files().size(), 1u);  // nothing of ours left, the remembered default included
}

// A list that held only our entry goes away instead of keeping an empty section.
TEST_F(FileAssociationTest, UnregisterLeavesNoEmptySection)
{
    // Starting from an empty tree, a round trip must leave no regular file at all, mimeapps.list
    // included.
    ASSERT_TRUE(RegisterFileType(kExe));
    ASSERT_TRUE(UnregisterFileType());
    EXPECT_TRUE(Files().empty());
}

// Without HOME and the XDG variables the files once went below the current directory.
TEST_F(FileAssociationTest, WithoutAnyHomeRegistrationIsRefused)
{
    // All three variables are unset and the working directory is an empty one, so any fallback to
    // relative paths would leave files there.
    CScopedEnv home("HOME", std::nullopt);
    CScopedEnv data("XDG_DATA_HOME", std::nullopt);
    CScopedEnv config("XDG_CONFIG_HOME", std::nullopt);
    const fs::path before = fs::current_path();
    fs::create_directories(m_dir.Sub("cwd"));
    fs::current_path(m_dir.Sub("cwd"));
    orvtest::LogCapture log;
    EXPECT_FALSE(RegisterFileType(kExe));
    EXPECT_FALSE(UnregisterFileType());
    // The directory is restored before the checks so that later tests run from the original one.
    fs::current_path(before);
    EXPECT_EQ(log.Count("Can not find the user's data and configuration directories", wxLOG_Error), 2) << log.Dump();
    // An empty cwd shows neither call wrote relative to the working directory.
    EXPECT_TRUE(fs::is_empty(m_dir.Sub("cwd")));
}

// A list the user may not write is reported and left as it is (replacing it by a rename would succeed).
TEST_F(FileAssociationTest, AMimeAppsListThatCannotBeWrittenIsLeftAlone)
{
    // Root ignores permission bits, so a 0444 list would not stop the write.
    if (geteuid() == 0)
        GTEST_SKIP() << "root may write every file; the program test runs this case as another user";
    const std::string mimeApps = "[Default Applications]\ntext/html=firefox.desktop\n";
    const std::string list = m_dir.Write("config/mimeapps.list", mimeApps);
    // The directory stays writable; registration must still fail, log the path and leave the
    // content unchanged.
    chmod(list.c_str(), 0444);
    orvtest::LogCapture log;
    EXPECT_FALSE(RegisterFileType(kExe));
    EXPECT_TRUE(log.Contains("Can not write '" + list + "'", wxLOG_Error)) << log.Dump();
    EXPECT_EQ(m_dir.Read("config/mimeapps.list"), mimeApps);
}
