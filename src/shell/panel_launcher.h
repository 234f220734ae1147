#pragma once
// Starting the panel program for the items of a selection, with the retry through elevation and the messages
// that tell the user why a start failed. The system calls sit behind CPanelStarter so that the rules can be run
// without them.
#include <string>
#include <vector>

// The three system services a launch needs. The Windows one starts processes and shows message boxes; tests
// record the calls.
class CPanelStarter
{
public:
    virtual ~CPanelStarter() = default;
    // Starts the command line with the show command: 0 when it runs, else the system error code.
    virtual unsigned long Start(const std::wstring& commandLine, int showCommand) = 0;
    // Starts the program elevated ("runas") with the parameters: the shell's result, success above 32.
    virtual long long StartElevated(const std::wstring& programPath, const std::wstring& parameters,
                                    int showCommand) = 0;
    // Shows text in a warning box titled kLaunchMessageTitle.
    virtual void ShowMessage(const std::wstring& text) = 0;
};

// The system error code that asks for an elevated start (ERROR_ELEVATION_REQUIRED).
constexpr unsigned long kErrorElevationRequired = 740;

// Starts programPath with the items. False only when the command line could not be built (the user has been
// told); a start that failed has also been reported to the user and counts as handled.
bool LaunchPanel(CPanelStarter& starter, const std::wstring& programPath, const std::vector<std::wstring>& items,
                 int showCommand);
