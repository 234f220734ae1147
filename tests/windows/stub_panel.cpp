// Stands in for varnekorvpanel.exe beside the extension: appends what it was started with to the file named by
// ORV_STUB_RECORD (UTF-16): the command line, the argument count, each argument and the show command, one per
// line, then a line "--".
#include <windows.h>

#include <string>

int wmain(int argc, wchar_t** argv)
{
    wchar_t path[4096] = L"";
    if (!GetEnvironmentVariableW(L"ORV_STUB_RECORD", path, 4096))
        return 3;
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    GetStartupInfoW(&startup);
    std::wstring record = std::wstring(GetCommandLineW()) + L"\n" + std::to_wstring(argc) + L"\n";
    for (int i = 0; i < argc; ++i)
        record += std::wstring(argv[i]) + L"\n";
    const int show = (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : -1;
    record += std::to_wstring(show) + L"\n--\n";
    HANDLE file =
        CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 4;
    DWORD written = 0;
    WriteFile(file, record.data(), static_cast<DWORD>(record.size() * sizeof(wchar_t)), &written, nullptr);
    CloseHandle(file);
    return 0;
}
