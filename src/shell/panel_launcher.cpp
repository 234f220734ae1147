/*
 * Launches the panel program for a list of items. It first tries a plain start; when the system
 * asks for elevation it retries elevated, and it reports any failure to the user through the
 * starter. Out of memory is the only case that returns false.
 */
#include "shell/panel_launcher.h"

#include <new>

#include "shell/launch_command.h"

namespace
{
void StartElevated(CPanelStarter& starter, const std::wstring& programPath, const std::vector<std::wstring>& items,
                   const std::wstring& commandLine, int showCommand)
{
    // The shell's result is a success only above 32, so a result of 32 or less is reported with
    // the text built for the plain command line.
    const long long result = starter.StartElevated(programPath, BuildElevatedParameters(items), showCommand);
    if (result <= 32)
        starter.ShowMessage(ShellExecuteErrorText(result, commandLine));
}
}  // namespace

bool LaunchPanel(CPanelStarter& starter, const std::wstring& programPath, const std::vector<std::wstring>& items,
                 int showCommand)
{
    try
    {
        const std::wstring commandLine = BuildPanelCommandLine(programPath, items);
        const unsigned long error = starter.Start(commandLine, showCommand);
        // Error 740 is not shown to the user; it triggers the elevated retry instead.
        if (error == kErrorElevationRequired)
            StartElevated(starter, programPath, items, commandLine, showCommand);
        else if (error != 0)
            starter.ShowMessage(CreateProcessErrorText(error, commandLine));
        // Reaching here counts as handled even when the start failed, because that failure has
        // already been shown.
        return true;
    }
    catch (const std::bad_alloc&)
    {
        starter.ShowMessage(kLaunchOutOfMemoryText);
        return false;
    }
}
