// varnekorvpanelhelper: answers through its exit code whether the Explorer extension is loaded in Explorer
// ("isprocessmodulloaded") or stops Explorer and waits for it to come back ("killexplorer"). Prints nothing.
#include <windows.h>

#include "shell/explorer_probe.h"
#include "shell/helper_dispatch.h"

int wmain(int argc, wchar_t** argv)
{
    const CHelperParams params;
    return RunHelperCommand(
        ParseHelperCommand(argc, argv), [&params] { return IsExtensionLoadedInExplorer(params); },
        [&params] { return KillExplorer(params); });
}
