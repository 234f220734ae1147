#pragma once
// Installing the program's log from its command line: the same for the windowed start-up and for a window-less
// compile, so that a scripted compile leaves the same record as the program.
#include "app/command_line.h"

class CThreadLogger;

// Creates the log (standard error, plus the file given with --logfile, else "varnekorvpanel.log" in the LOG
// root when that directory exists), installs it as the toolkit's active target (the previous target is flushed
// and deleted) and returns it. A --logfile that cannot be used is reported and logging goes on without a file.
// Main thread; the LOG root must be registered.
CThreadLogger* InstallProgramLog(const CCommandLine& commandLine);
