/*
 * Helpers that let tests run under Wine reach the build tree, keep files in a throwaway folder,
 * start and stop processes and read what the stubs recorded. CScratchFolder uses RemoveTree to
 * clear its folder both before and after use. RunToEnd wraps CProcess to start a program, wait and
 * terminate it on timeout. EndProcessesNamed works from ProcessesNamed's snapshot.
 */
#include "windows/win_test_support.h"

#include <tlhelp32.h>

#include <fstream>
#include <iterator>

namespace orvwintest
{
std::wstring BuildPath(const char* unixPath)
{
    std::wstring path = L"Z:";
    for (const char* c = unixPath; *c; ++c)
        path += *c == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(*c));
    return path;
}

CScratchFolder::CScratchFolder(const std::wstring& name)
{
    wchar_t temp[MAX_PATH + 1] = L"";
    // GetTempPathW's result ends in a backslash, so the name is appended directly; the process id
    // keeps concurrent test programs apart.
    GetTempPathW(MAX_PATH + 1, temp);
    m_path = std::wstring(temp) + L"orv test " + name + L" " + std::to_wstring(GetCurrentProcessId());
    // Clears whatever an earlier run with the same process id may have left.
    RemoveTree(m_path);
    CreateDirectoryW(m_path.c_str(), nullptr);
}

CScratchFolder::~CScratchFolder()
{
    RemoveTree(m_path);
}

// Depth first: files and subfolders go before the folder itself, since RemoveDirectoryW only
// removes an empty folder. Failures are ignored, and a missing path does nothing.
void RemoveTree(const std::wstring& path)
{
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW((path + L"\\*").c_str(), &entry);
    if (find != INVALID_HANDLE_VALUE)
    {
        do
        {
            const std::wstring name = entry.cFileName;
            if (name == L"." || name == L"..")
                continue;
            const std::wstring child = path + L"\\" + name;
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(child);
            else
                DeleteFileW(child.c_str());
        } while (FindNextFileW(find, &entry));
        FindClose(find);
    }
    RemoveDirectoryW(path.c_str());
}

CProcess::CProcess(const std::wstring& commandLine)
{
    // CreateProcessW may write into its command line, so it gets a writable, NUL-terminated copy.
    std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
    line.push_back(L'\0');
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info = {};
    if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
    {
        // Only the process handle is kept; nothing here uses the thread handle.
        CloseHandle(info.hThread);
        m_process = info.hProcess;
        m_id = info.dwProcessId;
    }
}

CProcess::~CProcess()
{
    if (m_process)
        CloseHandle(m_process);
}

bool CProcess::Wait(DWORD timeoutMs, DWORD& exitCode)
{
    if (!m_process || WaitForSingleObject(m_process, timeoutMs) != WAIT_OBJECT_0)
        return false;
    return GetExitCodeProcess(m_process, &exitCode) != FALSE;
}

void CProcess::Terminate()
{
    if (!m_process)
        return;
    // Exit code 1; the wait of up to 10 s lets the process be gone before the caller goes on.
    TerminateProcess(m_process, 1);
    WaitForSingleObject(m_process, 10000);
}

DWORD RunToEnd(const std::wstring& commandLine, DWORD timeoutMs)
{
    CProcess process(commandLine);
    DWORD exitCode = kNoExitCode;
    if (process.IsStarted() && !process.Wait(timeoutMs, exitCode))
    {
        process.Terminate();
        // A process that was killed after the timeout reports kNoExitCode, not the exit code that
        // termination gave it.
        exitCode = kNoExitCode;
    }
    return exitCode;
}

std::wstring ReadWideFile(const std::wstring& path)
{
    // Shared for writing and deleting, so a stub that still holds the file open does not block the
    // read.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::wstring();
    std::wstring text;
    wchar_t buffer[4096];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof(buffer), &got, nullptr) && got > 0)
        text.append(buffer, got / sizeof(wchar_t));
    CloseHandle(file);
    return text;
}

std::vector<DWORD> ProcessesNamed(const std::wstring& name)
{
    std::vector<DWORD> ids;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return ids;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
    {
        // Compared without regard to case, against the image name alone.
        if (lstrcmpiW(entry.szExeFile, name.c_str()) == 0)
            ids.push_back(entry.th32ProcessID);
    }
    CloseHandle(snapshot);
    return ids;
}

void EndProcessesNamed(const std::wstring& name)
{
    for (DWORD id : ProcessesNamed(name))
    {
        // Processes that cannot be opened, for instance ones already gone, are skipped.
        HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id);
        if (!process)
            continue;
        TerminateProcess(process, 1);
        WaitForSingleObject(process, 10000);
        CloseHandle(process);
    }
}
}  // namespace orvwintest
