/*
 * Starts the panel program and shows warnings through the Windows API for CWinPanelStarter: a
 * plain process start that returns a system error code, an elevated start through the shell's
 * "runas" verb that returns the shell's own result value, and a warning box titled
 * kLaunchMessageTitle. No state is kept between calls.
 */
#include "shell/win_panel_starter.h"

#include <windows.h>

#include <objbase.h>
#include <shellapi.h>

#include <vector>

#include "shell/launch_command.h"

unsigned long CWinPanelStarter::Start(const std::wstring& commandLine, int showCommand)
{
    // CreateProcessW may write into the command line: it gets a copy of its own.
    std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
    // The vector holds only the characters, and CreateProcessW reads the command line up to a
    // terminating null.
    line.push_back(L'\0');
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    // Without STARTF_USESHOWWINDOW the new process ignores wShowWindow, so showCommand would have
    // no effect.
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(showCommand);
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    {
        const DWORD error = GetLastError();
        // A failure that leaves no last error still returns non-zero, so 0 keeps meaning success.
        return error != 0 ? error : ERROR_GEN_FAILURE;
    }
    // The started process is not waited for: both handles are closed at once and the process runs
    // on by itself.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return 0;
}

long long CWinPanelStarter::StartElevated(const std::wstring& programPath, const std::wstring& parameters,
                                          int showCommand)
{
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    const HINSTANCE result =
        ShellExecuteW(nullptr, L"runas", programPath.c_str(), parameters.c_str(), nullptr, showCommand);
    if (com == S_OK || com == S_FALSE)
        CoUninitialize();
    return reinterpret_cast<INT_PTR>(result);
}

void CWinPanelStarter::ShowMessage(const std::wstring& text)
{
    MessageBoxW(nullptr, text.c_str(), kLaunchMessageTitle, MB_OK | MB_ICONWARNING);
}
