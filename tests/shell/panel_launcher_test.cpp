/*
 * Runs LaunchPanel against a recording CPanelStarter, so no process is started and every call is
 * kept as text. Each test sets what Start and StartElevated return. It then checks the command
 * line passed, whether an elevated retry happened with which parameters, and which messages were
 * shown. In every case shown LaunchPanel returns true, and failures appear only through
 * ShowMessage.
 */
#include "shell/panel_launcher.h"

#include <gtest/gtest.h>

#include "shell/launch_command.h"

namespace
{
// Records every call and answers with the results it is given.
class CRecordingStarter : public CPanelStarter
{
public:
    // Start's result is an error code: 0 starts without a message, and a nonzero code is reported.
    unsigned long startResult = 0;
    // The tests treat results above 32 as success, so this default leads to no report.
    long long elevatedResult = 42;
    std::vector<std::wstring> started;
    // Only the last elevated call is kept, overwritten as three strings.
    std::vector<std::wstring> elevated;  // program, parameters, show command
    std::vector<std::wstring> messages;

    unsigned long Start(const std::wstring& commandLine, int showCommand) override
    {
        // The show command is appended after '|', so one string checks both the line and the show
        // command.
        started.push_back(commandLine + L"|" + std::to_wstring(showCommand));
        return startResult;
    }
    long long StartElevated(const std::wstring& programPath, const std::wstring& parameters, int showCommand) override
    {
        elevated = {programPath, parameters, std::to_wstring(showCommand)};
        return elevatedResult;
    }
    void ShowMessage(const std::wstring& text) override { messages.push_back(text); }
};

const wchar_t kProgram[] = L"C:\\Apps\\varnekorvpanel.exe";
// The drive root "C:\" ends in a backslash, so its quoted form is doubled to keep the closing
// quote a quote.
const std::wstring kLine = LR"("C:\Apps\varnekorvpanel.exe" "C:\a b" "C:\\")";
const std::vector<std::wstring> kItems = {L"C:\\a b", L"C:\\"};
}  // namespace

TEST(LaunchPanel, StartsTheProgramOnceWithAllItems)
{
    CRecordingStarter starter;
    EXPECT_TRUE(LaunchPanel(starter, kProgram, kItems, 5));
    EXPECT_EQ(starter.started, std::vector<std::wstring>{kLine + L"|5"});
    EXPECT_TRUE(starter.elevated.empty());
    EXPECT_TRUE(starter.messages.empty());
}

TEST(LaunchPanel, MissingProgramIsReportedWithCodeAndCommandLine)
{
    CRecordingStarter starter;
    starter.startResult = 2;
    EXPECT_TRUE(LaunchPanel(starter, kProgram, kItems, 1));
    EXPECT_TRUE(starter.elevated.empty());
    EXPECT_EQ(starter.messages,
              std::vector<std::wstring>{L"Error in CreateProcess (2): Is this command correct?\r\n" + kLine});
}

TEST(LaunchPanel, ElevationRequiredRetriesThroughRunas)
{
    const struct
    {
        long long shellResult;
        bool reported;
    } cases[] = {{33, false}, {42, false}, {32, true}, {5, true}, {0, true}};
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.shellResult);
        CRecordingStarter starter;
        // kErrorElevationRequired from Start makes LaunchPanel retry once through StartElevated
        // with the program and only the quoted items. Results 33 and 42 count as success, while
        // 32, 5 and 0 are reported with ShellExecuteErrorText over the full line kLine.
        starter.startResult = kErrorElevationRequired;
        starter.elevatedResult = row.shellResult;
        EXPECT_TRUE(LaunchPanel(starter, kProgram, kItems, 3));
        EXPECT_EQ(starter.started.size(), 1u);
        EXPECT_EQ(starter.elevated, (std::vector<std::wstring>{kProgram, LR"("C:\a b" "C:\\")", L"3"}));
        const std::vector<std::wstring> expected =
            row.reported ? std::vector<std::wstring>{ShellExecuteErrorText(row.shellResult, kLine)}
                         : std::vector<std::wstring>{};
        EXPECT_EQ(starter.messages, expected);
    }
}

TEST(LaunchPanel, LongSelectionKeepsEveryCharacterInLineAndMessage)
{
    std::vector<std::wstring> items;
    // 3000 items of about 20 characters each build a line of roughly 71,000 characters. The
    // started line and the failure message must both hold it whole.
    for (int i = 0; i < 3000; ++i)
        items.push_back(L"C:\\projects\\show " + std::to_wstring(i));
    std::wstring expected = L"\"" + std::wstring(kProgram) + L"\"";
    for (const std::wstring& item : items)
        expected += L" \"" + item + L"\"";
    CRecordingStarter starter;
    starter.startResult = 206;
    EXPECT_TRUE(LaunchPanel(starter, kProgram, items, 1));
    ASSERT_EQ(starter.started.size(), 1u);
    EXPECT_EQ(starter.started[0], expected + L"|1");
    ASSERT_EQ(starter.messages.size(), 1u);
    EXPECT_EQ(starter.messages[0], CreateProcessErrorText(206, expected));
}
