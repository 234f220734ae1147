#pragma once
// The shell helper's command words and exit codes, and the parameters of its look at Explorer (names and
// waits), which tests shorten or rename.
#include <functional>
#include <string>

// What the helper's first argument asks for.
enum class EHelperCommand
{
    Unknown,
    IsExtensionLoaded,  // "isprocessmodulloaded"
    KillExplorer,       // "killexplorer"
};

// The command of a command line (argv[0] is the program); Unknown without an argument or for any other word
// (compared exactly, case-sensitive). Further arguments are ignored.
EHelperCommand ParseHelperCommand(int argc, const wchar_t* const* argv);

// The exit code: 1 when the command's check gives 1, 0 when it gives anything else, -1 for Unknown.
int RunHelperCommand(EHelperCommand command, const std::function<int()>& isExtensionLoaded,
                     const std::function<int()>& killExplorer);

struct CHelperParams
{
    std::wstring explorerName = L"explorer.exe";
    std::wstring moduleName = L"varnekorvpanelshell.dll";
    int terminatedWaitMs = 30000;  // at most this long for the terminated Explorer to be gone
    int firstWaitMs = 500;         // before the first look for the restarted Explorer
    int pollMs = 100;              // between two looks
    int polls = 300;               // looks in all (10 rounds of 30)
    int snapshotRetries = 10;      // module snapshots refused with ERROR_BAD_LENGTH are taken again
};
