// The settings file is saved by writing beside it, syncing and renaming: a failure at any step keeps the old file
// byte for byte, and what was saved reads back in a fresh configuration object.
#include <memory>

#include <gtest/gtest.h>
#include <wx/fileconf.h>

#include "storage/file_replace.h"
#include "storage/user_settings.h"
#include "storage/user_settings_file.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace
{
// The file starts with these exact bytes, which must survive every failed save. Keys not written
// by a test keep these values.
const char kOld[] = "autolock=3\nmaintain_ms=200\n";

class UserSettingsFileTest : public testing::Test
{
protected:
    UserSettingsFileTest() { m_dir.Write("varnekorvpanel.conf", kOld); }
    // The fault hook is cleared so a step failed in one test cannot affect the next.
    ~UserSettingsFileTest() override { SetFileReplaceFault(nullptr); }

    wxString Path() const { return wxString::FromUTF8(m_dir.Sub("varnekorvpanel.conf")); }
    std::string Text() const { return m_dir.Read("varnekorvpanel.conf"); }

    orvtest::TempDir m_dir;
    orvtest::LogCapture m_log;
};

TEST_F(UserSettingsFileTest, FlushWritesWhatAFreshReaderSees)
{
    CUserSettingsFile settings(Path());
    settings.Write("autolock", 7L);
    settings.Write("vuspeed", 40L);
    ASSERT_TRUE(settings.Flush());
    // A separate wxFileConfig reads the file as saved. maintain_ms, which the test never wrote,
    // must still come through as 200.
    wxFileConfig fresh(wxString(), wxString(), Path(), wxString(), wxCONFIG_USE_LOCAL_FILE);
    EXPECT_EQ(ReadUserSetting(fresh, UserSetting::AutoLock), 7);
    EXPECT_EQ(ReadUserSetting(fresh, UserSetting::MaintainMs), 200);
    EXPECT_EQ(ReadUserSetting(fresh, UserSetting::VuSpeed), 40);
    // The temporary written beside the file is gone after the rename.
    EXPECT_FALSE(m_dir.Exists("varnekorvpanel.conf.new"));
}

TEST_F(UserSettingsFileTest, AFailureAtAnyStepKeepsTheOldFileAndNamesIt)
{
    for (FileReplaceStep failing :
         {FileReplaceStep::Open, FileReplaceStep::Write, FileReplaceStep::Sync, FileReplaceStep::Rename})
    {
        // The hook returns true only for the step under test, so each of the four steps fails in
        // turn while the others succeed.
        SetFileReplaceFault([failing](FileReplaceStep step) { return step == failing; });
        m_log.Clear();
        {
            CUserSettingsFile settings(Path());
            settings.Write("autolock", 9L);
            EXPECT_FALSE(settings.Flush()) << static_cast<int>(failing);
            // The failed save leaves the changes marked dirty, so they still count as unsaved.
            EXPECT_TRUE(settings.IsDirty());
        }  // the destructor tries again and fails again
        EXPECT_EQ(Text(), kOld) << static_cast<int>(failing);
        EXPECT_FALSE(m_dir.Exists("varnekorvpanel.conf.new")) << static_cast<int>(failing);
        // The error logged must name the settings file's path.
        EXPECT_TRUE(m_log.Contains(m_dir.Sub("varnekorvpanel.conf"), wxLOG_Error)) << m_log.Dump();
    }
}

TEST_F(UserSettingsFileTest, DestructorSavesChangesOnlyThroughItsOwnWrite)
{
    {
        CUserSettingsFile settings(Path());
        // Written but never flushed; the save happens when the object goes out of scope.
        settings.Write("posx", 12L);
    }
    wxFileConfig fresh(wxString(), wxString(), Path(), wxString(), wxCONFIG_USE_LOCAL_FILE);
    EXPECT_EQ(fresh.ReadLong("posx", -1), 12);
    // A key that was not written keeps its old value after the destructor's save.
    EXPECT_EQ(fresh.ReadLong("autolock", -1), 3);
}

TEST_F(UserSettingsFileTest, NothingChangedLeavesTheFileUntouched)
{
    // A comment and spaces around '=' make any rewrite visible in the bytes. With nothing changed,
    // Flush succeeds and the file stays as it was.
    m_dir.Write("varnekorvpanel.conf", "# operator's note\nautolock = 3\n");
    const std::string before = Text();
    {
        CUserSettingsFile settings(Path());
        EXPECT_EQ(settings.ReadLong("autolock", 0), 3);
        EXPECT_TRUE(settings.Flush());
    }
    EXPECT_EQ(Text(), before);
}
}  // namespace
