// The panel program started through the system, with the stub program in place of the panel.
#include <windows.h>

#include <objbase.h>

#include <gtest/gtest.h>

#include <thread>

#include "shell/win_panel_starter.h"
#include "support/wait_until.h"
#include "windows/shell_test_objects.h"

using namespace orvwintest;

namespace
{
class WinPanelStarterTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(CopyFileW(BuildPath(ORV_STUB_PANEL).c_str(), m_program.c_str(), FALSE));
        SetEnvironmentVariableW(L"ORV_STUB_RECORD", m_record.c_str());
    }

    CScratchFolder m_folder{L"starter"};
    std::wstring m_program = m_folder.File(L"varnekorvpanel.exe");
    std::wstring m_record = m_folder.File(L"starts.txt");
    CWinPanelStarter m_starter;
};
}  // namespace

TEST_F(WinPanelStarterTest, MissingProgramGivesTheSystemError)
{
    EXPECT_EQ(m_starter.Start(L"\"" + m_folder.File(L"none.exe") + L"\" \"C:\\\\\"", SW_SHOWNORMAL), 2u);
}

TEST_F(WinPanelStarterTest, StartPassesTheCommandLineAndShowCommand)
{
    EXPECT_EQ(m_starter.Start(L"\"" + m_program + L"\" \"a b\"", SW_SHOWMINNOACTIVE), 0u);
    ASSERT_TRUE(orvtest::WaitUntil([&] { return !ReadStubStarts(m_record).empty(); }, std::chrono::seconds(20)));
    const std::vector<CStubStart> starts = ReadStubStarts(m_record);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].arguments, (std::vector<std::wstring>{m_program, L"a b"}));
    EXPECT_EQ(starts[0].showCommand, SW_SHOWMINNOACTIVE);
}

// A thread in the multi-threaded apartment keeps it: the elevated start initialises COM for itself only when
// the thread had none.
TEST_F(WinPanelStarterTest, ElevatedStartLeavesTheThreadsApartmentAlone)
{
    long long result = 0;
    HRESULT again = E_FAIL;
    std::thread thread([&] {
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        result = m_starter.StartElevated(m_program, L"\"C:\\x y\"", SW_HIDE);
        again = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        if (SUCCEEDED(again))
            CoUninitialize();
        CoUninitialize();
    });
    thread.join();
    EXPECT_GT(result, 32);
    EXPECT_EQ(again, S_FALSE) << "the thread's own COM initialisation was undone";
    ASSERT_TRUE(orvtest::WaitUntil([&] { return !ReadStubStarts(m_record).empty(); }, std::chrono::seconds(20)));
    EXPECT_EQ(ReadStubStarts(m_record)[0].arguments, (std::vector<std::wstring>{m_program, L"C:\\x y"}));
}
