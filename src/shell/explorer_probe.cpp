/*
 * Inspects Explorer from outside for the shell helper. Toolhelp snapshots find a process by its
 * exact executable name and search its module list. FindExplorer loads the process-status
 * functions from PSAPI.DLL for one search only, lists the process ids, and compares each
 * executable's base name without regard to case, limited to the helper's own session. KillExplorer
 * terminates the process FindExplorer gives, then polls FindExplorer again until an Explorer
 * appears or a single deadline passes.
 */
#include "shell/explorer_probe.h"

#include <tlhelp32.h>

#include <string>
#include <vector>

namespace
{
using EnumProcessesFunction = BOOL(WINAPI*)(DWORD*, DWORD, DWORD*);
using EnumProcessModulesFunction = BOOL(WINAPI*)(HANDLE, HMODULE*, DWORD, DWORD*);
using GetModuleBaseNameFunction = DWORD(WINAPI*)(HANDLE, HMODULE, LPSTR, DWORD);

// The process-status functions, resolved from PSAPI.DLL for the time of one search.
struct CProcessStatus
{
    // Set before the constructor body runs. It is null when the library cannot be loaded, which
    // leaves all three pointers null and IsComplete false.
    HMODULE library = LoadLibraryW(L"PSAPI.DLL");
    EnumProcessesFunction enumProcesses = nullptr;
    EnumProcessModulesFunction enumModules = nullptr;
    GetModuleBaseNameFunction baseName = nullptr;

    CProcessStatus()
    {
        if (!library)
            return;
        Resolve("EnumProcesses", enumProcesses);
        Resolve("EnumProcessModules", enumModules);
        Resolve("GetModuleBaseNameA", baseName);
    }
    ~CProcessStatus()
    {
        if (library)
            FreeLibrary(library);
    }
    CProcessStatus(const CProcessStatus&) = delete;
    CProcessStatus& operator=(const CProcessStatus&) = delete;
    bool IsComplete() const { return enumProcesses && enumModules && baseName; }

    template <typename Function>
    void Resolve(const char* name, Function& function)
    {
        // A name that is not exported gives null, which IsComplete then reports.
        function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
    }
};

// Every process id, with a list that grows until it holds them all.
std::vector<DWORD> AllProcessIds(const CProcessStatus& status)
{
    std::vector<DWORD> ids(1024);
    for (;;)
    {
        DWORD bytes = 0;
        const DWORD capacity = static_cast<DWORD>(ids.size() * sizeof(DWORD));
        // A failing enumeration gives an empty list, so FindExplorer finds nothing.
        if (!status.enumProcesses(ids.data(), capacity, &bytes))
            return {};
        // A call that filled every slot may have been cut short, so only a byte count below the
        // capacity proves that all ids fit. For example, 1024 slots are 4096 bytes; a result of
        // 4096 doubles the list to 2048 and asks again.
        if (bytes < capacity)
        {
            ids.resize(bytes / sizeof(DWORD));
            return ids;
        }
        ids.resize(ids.size() * 2);
    }
}

std::string Narrow(const std::wstring& ascii)
{
    // Each wide character is cut to one char, so the comparison is correct only for plain ASCII
    // names.
    return std::string(ascii.begin(), ascii.end());
}

bool IsInOwnSession(DWORD processId)
{
    DWORD own = 0;
    DWORD session = 0;
    return ProcessIdToSessionId(GetCurrentProcessId(), &own) && ProcessIdToSessionId(processId, &session) &&
           own == session;
}

bool IsExplorerProcess(const CProcessStatus& status, DWORD processId, const std::string& explorerName)
{
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId);
    if (!process)
        return false;
    HMODULE module = nullptr;
    DWORD needed = 0;
    char name[MAX_PATH] = "";
    // With room for one module handle, the first module listed is the process's executable, and
    // its base name is the one compared.
    const bool named = status.enumModules(process, &module, sizeof(module), &needed) &&
                       status.baseName(process, module, name, sizeof(name)) > 0;
    CloseHandle(process);
    return named && lstrcmpiA(name, explorerName.c_str()) == 0;
}

// The first process named like explorerName in a process snapshot; 0 when there is none.
DWORD FirstProcessNamed(const std::wstring& explorerName)
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return 0;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof(entry);
    DWORD found = 0;
    for (BOOL more = Process32FirstW(snapshot, &entry); more && !found; more = Process32NextW(snapshot, &entry))
    {
        if (explorerName == entry.szExeFile)
            found = entry.th32ProcessID;
    }
    CloseHandle(snapshot);
    return found;
}

HANDLE ModuleSnapshot(DWORD processId, int retries)
{
    // A process that is loading or unloading modules at that moment refuses the snapshot for a while.
    for (int attempt = 0;; ++attempt)
    {
        HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, processId);
        // Only ERROR_BAD_LENGTH is retried, at once and with no pause. With the default of 10
        // retries that is at most 11 attempts, and the last failure is returned as
        // INVALID_HANDLE_VALUE.
        if (snapshot != INVALID_HANDLE_VALUE || GetLastError() != ERROR_BAD_LENGTH || attempt >= retries)
            return snapshot;
    }
}

ULONGLONG Now()
{
    return GetTickCount64();
}

DWORD RemainingMs(ULONGLONG deadline)
{
    const ULONGLONG now = Now();
    // Zero once the deadline has passed, so waits based on it return at once.
    return now < deadline ? static_cast<DWORD>(deadline - now) : 0;
}

void SleepUntilAtMost(DWORD ms, ULONGLONG deadline)
{
    const DWORD left = RemainingMs(deadline);
    Sleep(left < ms ? left : ms);
}
}  // namespace

int IsExtensionLoadedInExplorer(const CHelperParams& params)
{
    const DWORD processId = FirstProcessNamed(params.explorerName);
    if (!processId)
        return 0;
    HANDLE process = OpenProcess(PROCESS_ALL_ACCESS, FALSE, processId);
    if (!process)
        return 0;
    // The process counts only when it opens with full access and its priority class can be read.
    // Otherwise the result is 0 and its modules are never examined.
    const bool queried = GetPriorityClass(process) != 0;
    CloseHandle(process);
    return queried ? IsModuleLoaded(processId, params) : 0;
}

int IsModuleLoaded(DWORD processId, const CHelperParams& params)
{
    HANDLE snapshot = ModuleSnapshot(processId, params.snapshotRetries);
    if (snapshot == INVALID_HANDLE_VALUE)
        return 0;
    MODULEENTRY32W entry = {};
    entry.dwSize = sizeof(entry);
    int loaded = 0;
    for (BOOL more = Module32FirstW(snapshot, &entry); more && !loaded; more = Module32NextW(snapshot, &entry))
    {
        if (params.moduleName == entry.szModule)
            loaded = 1;
    }
    CloseHandle(snapshot);
    return loaded;
}

DWORD FindExplorer(const CHelperParams& params)
{
    const CProcessStatus status;
    if (!status.IsComplete())
        return 0;
    const std::string explorerName = Narrow(params.explorerName);
    for (DWORD processId : AllProcessIds(status))
    {
        // Id 0 is skipped. Ids are checked in enumeration order, and the first match wins.
        if (processId != 0 && IsInOwnSession(processId) && IsExplorerProcess(status, processId, explorerName))
            return processId;
    }
    return 0;
}

int KillExplorer(const CHelperParams& params)
{
    const DWORD processId = FindExplorer(params);
    if (!processId)
        return 0;
    HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, processId);
    if (!process)
        return 0;
    const bool terminated = TerminateProcess(process, 0) != FALSE;
    // With the defaults this is 500 + 100 x 300 = 30500 ms after the termination call. It covers
    // the wait for the end, the first pause and all polls.
    const ULONGLONG deadline =
        Now() + static_cast<ULONGLONG>(params.firstWaitMs) + static_cast<ULONGLONG>(params.pollMs) * params.polls;
    // Termination completes later: until the process is gone, it would be found again as the restarted one.
    if (terminated)
        WaitForSingleObject(process, RemainingMs(deadline));
    CloseHandle(process);
    if (!terminated)
        return 0;
    // The restarted Explorer is looked for only after the first wait. The loop ends when one is
    // found or the deadline passes, and 1 is returned either way.
    SleepUntilAtMost(static_cast<DWORD>(params.firstWaitMs), deadline);
    while (Now() < deadline && !FindExplorer(params))
        SleepUntilAtMost(static_cast<DWORD>(params.pollMs), deadline);
    return 1;
}
