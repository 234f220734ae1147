#pragma once
// The shell helper's look at Explorer from outside: is the extension's module loaded in it, and stopping it
// until the system has started it again. Every result is 1 or 0; a failing system call gives 0. Calling thread.
#include <windows.h>

#include "shell/helper_dispatch.h"

// 1 when the first process named params.explorerName (process snapshot order, exact name) can be opened and
// queried and has the module params.moduleName loaded.
int IsExtensionLoadedInExplorer(const CHelperParams& params);

// 1 when the process has a module named params.moduleName (exact name).
int IsModuleLoaded(DWORD processId, const CHelperParams& params);

// The first Explorer process of the helper's own session (name without regard to case), found through the
// process-status library loaded at run time; 0 when there is none.
DWORD FindExplorer(const CHelperParams& params);

// Terminates the Explorer that FindExplorer gives and waits, within the overall time-out, for it to be gone and
// then for an Explorer to run again. 0 when none was found or it could not be terminated, else 1 (also when no
// Explorer came back in time).
int KillExplorer(const CHelperParams& params);
