// The shell helper as a program: its exit codes for each command against Explorer staged as a stub named
// explorer.exe (which loads the extension DLL or not). Every explorer.exe of the prefix is ended first.
#include <windows.h>

#include <gtest/gtest.h>

#include <psapi.h>

#include <chrono>
#include <memory>

#include "windows/win_test_support.h"

using namespace orvwintest;

namespace
{
using Clock = std::chrono::steady_clock;

class HelperTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EndProcessesNamed(L"explorer.exe");
        ASSERT_TRUE(ProcessesNamed(L"explorer.exe").empty());
        ASSERT_TRUE(CopyFileW(BuildPath(ORV_SHELL_DLL).c_str(), m_dll.c_str(), FALSE));
        ASSERT_TRUE(CopyFileW(BuildPath(ORV_SHELL_HELPER).c_str(), m_helper.c_str(), FALSE));
        for (const wchar_t* stage : {L"first", L"second"})
        {
            CreateDirectoryW(m_folder.File(stage).c_str(), nullptr);
            ASSERT_TRUE(CopyFileW(BuildPath(ORV_STUB_EXPLORER).c_str(), Explorer(stage).c_str(), FALSE));
        }
    }
    void TearDown() override { EndProcessesNamed(L"explorer.exe"); }

    std::wstring Explorer(const wchar_t* stage) const { return m_folder.File(stage) + L"\\explorer.exe"; }

    // Starts a stub Explorer from the stage folder, with the DLL loaded or not, and waits until it runs so.
    std::unique_ptr<CProcess> StartExplorer(const wchar_t* stage, bool withDll)
    {
        std::wstring line = L"\"" + Explorer(stage) + L"\"";
        if (withDll)
            line += L" \"" + m_dll + L"\"";
        auto process = std::make_unique<CProcess>(line);
        EXPECT_TRUE(process->IsStarted());
        EXPECT_TRUE(WaitUntilRunning(*process, withDll));
        return process;
    }

    DWORD RunHelper(const std::wstring& arguments, DWORD timeoutMs = 30000) const
    {
        return RunToEnd(L"\"" + m_helper + L"\"" + arguments, timeoutMs);
    }

    static bool WaitUntilRunning(const CProcess& process, bool withDll);

    CScratchFolder m_folder{L"helper"};
    std::wstring m_dll = m_folder.File(L"varnekorvpanelshell.dll");
    std::wstring m_helper = m_folder.File(L"varnekorvpanelhelper.exe");
};

// True when the process lists a module of that name (any module when name is null).
bool HasModule(HANDLE process, const wchar_t* name)
{
    HMODULE modules[256];
    DWORD needed = 0;
    if (!EnumProcessModulesEx(process, modules, sizeof(modules), &needed, LIST_MODULES_ALL) || needed == 0)
        return false;
    for (DWORD i = 0; name && i < needed / sizeof(HMODULE) && i < 256; ++i)
    {
        wchar_t moduleName[MAX_PATH] = L"";
        if (GetModuleBaseNameW(process, modules[i], moduleName, MAX_PATH) && lstrcmpW(moduleName, name) == 0)
            return true;
    }
    return !name;
}

bool HelperTest::WaitUntilRunning(const CProcess& process, bool withDll)
{
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < deadline)
    {
        if (WaitForSingleObject(process.Handle(), 0) == WAIT_OBJECT_0)
            return false;
        if (HasModule(process.Handle(), withDll ? L"varnekorvpanelshell.dll" : nullptr))
            return true;
        WaitForSingleObject(process.Handle(), 20);
    }
    return false;
}
}  // namespace

TEST_F(HelperTest, CommandWordsDecideTheExitCode)
{
    const struct
    {
        const wchar_t* arguments;
        DWORD exitCode;
    } cases[] = {
        {L"", 0xFFFFFFFF},
        {L" KillExplorer", 0xFFFFFFFF},
        {L" ISPROCESSMODULLOADED", 0xFFFFFFFF},
        {L" other isprocessmodulloaded", 0xFFFFFFFF},
        {L" isprocessmodulloaded", 0},
        {L" isprocessmodulloaded extra", 0},
        {L" killexplorer", 0},
    };
    for (const auto& row : cases)
        EXPECT_EQ(RunHelper(row.arguments), row.exitCode) << testing::PrintToString(std::wstring(row.arguments));
}

TEST_F(HelperTest, LoadedOnlyWhenTheFirstExplorerHasTheExtension)
{
    const struct
    {
        std::vector<bool> explorersWithDll;  // in start order
        DWORD exitCode;
    } cases[] = {{{false}, 0}, {{true}, 1}, {{false, true}, 0}, {{true, false}, 1}};
    for (const auto& row : cases)
    {
        SCOPED_TRACE(testing::PrintToString(row.explorersWithDll));
        std::vector<std::unique_ptr<CProcess>> explorers;
        const wchar_t* stages[] = {L"first", L"second"};
        for (size_t i = 0; i < row.explorersWithDll.size(); ++i)
            explorers.push_back(StartExplorer(stages[i], row.explorersWithDll[i]));
        EXPECT_EQ(RunHelper(L" isprocessmodulloaded"), row.exitCode);
        for (auto& explorer : explorers)
            explorer->Terminate();
    }
}

TEST_F(HelperTest, KillExplorerWaitsForTheRestartedExplorer)
{
    auto explorer = StartExplorer(L"first", false);
    CProcess helper(L"\"" + m_helper + L"\" killexplorer");
    ASSERT_TRUE(helper.IsStarted());
    DWORD explorerExit = 99;
    ASSERT_TRUE(explorer->Wait(10000, explorerExit));
    EXPECT_EQ(explorerExit, 0u);
    DWORD helperExit = 99;
    // Two seconds without Explorer: the helper keeps looking.
    EXPECT_FALSE(helper.Wait(2000, helperExit));
    const auto restarted = Clock::now();
    auto second = StartExplorer(L"second", false);
    ASSERT_TRUE(helper.Wait(5000, helperExit));
    EXPECT_LE(Clock::now() - restarted, std::chrono::milliseconds(1000));
    EXPECT_EQ(helperExit, 1u);
}

TEST_F(HelperTest, KillExplorerGivesUpAfterThirtySeconds)
{
    auto explorer = StartExplorer(L"first", false);
    const auto start = Clock::now();
    DWORD exitCode = RunHelper(L" killexplorer", 60000);
    const auto took = Clock::now() - start;
    EXPECT_EQ(exitCode, 1u);
    EXPECT_GE(took, std::chrono::seconds(30));
    EXPECT_LE(took, std::chrono::seconds(32));
}
