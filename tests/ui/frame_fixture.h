#pragma once
// What a main-window test needs around the window: a THEME root holding a "varnek" theme whose `panel` style
// names a skin with real borders (left 50, top 20, right 10, bottom 12; top-left corner 20 high, bottom-left 12),
// project directories written on demand, a settings file of its own as the global configuration object, the
// operator's reports and the log recorded, and the process-wide host table.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/string.h>

#include "storage/user_report.h"
#include "support/log_capture.h"
#include "support/wait_until.h"
#include "theme/theme_fixture.h"

class CFrame;
class CHostList;
class wxConfigBase;

namespace uitest
{
class FrameFixture : public testing::Test
{
protected:
    FrameFixture();
    ~FrameFixture() override;

    // Writes container/<dir>/<file> and returns the directory's path.
    std::string Project(const std::string& dir, const std::string& xml, const std::string& file = "index.xml");
    // The path of an entry of the container directory.
    std::string InContainer(const std::string& name) const { return m_files.Sub("container/" + name); }
    // Binds THEME to a directory without the "varnek" theme.
    void UseThemesWithoutVarnek();

    void SetSetting(const char* key, long value);
    long GetSetting(const char* key) const;

    // A new main window, deleted with the fixture unless the test deleted it.
    CFrame* NewFrame();
    // A main window that loaded the project directory (asserts in the caller through the result).
    CFrame* LoadedFrame(const std::string& projectDir);
    void DeleteFrame();
    // Handles queued events and idle work until the condition holds (5 s at most).
    template <typename Condition>
    static bool Pump(Condition condition)
    {
        return orvtest::WaitUntil([&] {
            wxTheApp->ProcessPendingEvents();
            wxTheApp->ProcessIdle();
            return condition();
        });
    }

    themetest::ThemeFiles m_files;
    std::unique_ptr<themetest::RootsForTest> m_roots;
    orvtest::LogCapture m_log;
    std::vector<wxString> m_reports;
    std::unique_ptr<CHostList> m_hosts;
    CFrame* m_frame = nullptr;

private:
    void WriteTheme();

    UserReportFunction m_previousReport;
    wxConfigBase* m_previousConfig = nullptr;
};
}  // namespace uitest
