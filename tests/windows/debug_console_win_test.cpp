// The debugging console: closing it gives the standard error stream back to where it went before.
#include "platform/debug_console.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "windows/win_test_support.h"

TEST(DebugConsoleWin, ClosingRestoresTheStandardErrorStream)
{
    orvwintest::CScratchFolder folder(L"console");
    const std::wstring log = folder.File(L"stderr.txt");
    fflush(stderr);
    const int original = _dup(_fileno(stderr));
    FILE* redirected = nullptr;
    ASSERT_EQ(_wfreopen_s(&redirected, log.c_str(), L"w", stderr), 0);
    fputs("before\n", stderr);
    FreeConsole();  // as the windowed program, which has none of its own
    const bool opened = OpenDebugConsole([] {});
    if (opened)
    {
        HWND window = GetConsoleWindow();
        if (window)
        {
            EXPECT_EQ(GetMenuState(GetSystemMenu(window, FALSE), SC_CLOSE, MF_BYCOMMAND), static_cast<UINT>(-1));
        }
        fputs("inside\n", stderr);
        CloseDebugConsole();
        EXPECT_FALSE(IsDebugConsoleOpen());
    }
    fputs("after\n", stderr);
    fflush(stderr);
    _dup2(original, _fileno(stderr));
    _close(original);
    if (!opened)
        GTEST_SKIP() << "no console can be allocated here";
    std::ifstream file(log.c_str());
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_EQ(text.str(), "before\nafter\n");
}
