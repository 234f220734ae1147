#pragma once
// Helpers of the Windows test programs (run under Wine): paths of the built programs, a scratch folder whose
// name holds a space, running a program with a time limit, and reading back what a stub recorded.
#include <windows.h>

#include <string>
#include <vector>

namespace orvwintest
{
// A path of the build (a Unix path compiled in) as Wine sees it, on drive Z:.
std::wstring BuildPath(const char* unixPath);

// A fresh folder "<temp>\orv test <name> <pid>", removed with everything in it at destruction.
class CScratchFolder
{
public:
    explicit CScratchFolder(const std::wstring& name);
    ~CScratchFolder();
    CScratchFolder(const CScratchFolder&) = delete;
    CScratchFolder& operator=(const CScratchFolder&) = delete;

    const std::wstring& Path() const { return m_path; }
    std::wstring File(const std::wstring& name) const { return m_path + L"\\" + name; }

private:
    std::wstring m_path;
};

// Removes a folder and everything in it.
void RemoveTree(const std::wstring& path);

// A started process; the handles are closed at destruction (the process goes on).
class CProcess
{
public:
    // Starts the command line; IsStarted() tells whether it runs.
    explicit CProcess(const std::wstring& commandLine);
    ~CProcess();
    CProcess(const CProcess&) = delete;
    CProcess& operator=(const CProcess&) = delete;

    bool IsStarted() const { return m_process != nullptr; }
    DWORD Id() const { return m_id; }
    HANDLE Handle() const { return m_process; }
    // Waits at most timeoutMs for the end: true and the exit code when it ended.
    bool Wait(DWORD timeoutMs, DWORD& exitCode);
    void Terminate();

private:
    HANDLE m_process = nullptr;
    DWORD m_id = 0;
};

// Runs the command line to its end (at most timeoutMs, then it is terminated): the exit code, or ~0u - 1 when it
// could not be started or did not end in time.
constexpr DWORD kNoExitCode = 0xFFFFFFFE;
DWORD RunToEnd(const std::wstring& commandLine, DWORD timeoutMs = 30000);

// The whole file as UTF-16 text (the stubs write their records so); empty when it cannot be read.
std::wstring ReadWideFile(const std::wstring& path);

// Every process id whose image name equals name (without regard to case), in the system's snapshot order.
std::vector<DWORD> ProcessesNamed(const std::wstring& name);

// Ends every process of that name and waits for each to be gone.
void EndProcessesNamed(const std::wstring& name);
}  // namespace orvwintest
