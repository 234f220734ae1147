#pragma once
// The panel program started through the system: CreateProcessW, an elevated ShellExecuteW ("runas") and a warning
// message box. Calling thread.
#include "shell/panel_launcher.h"

class CWinPanelStarter : public CPanelStarter
{
public:
    unsigned long Start(const std::wstring& commandLine, int showCommand) override;
    // Initialises COM for the thread around the shell call, and uninitialises it only when this call did the
    // initialising: a thread already in another apartment keeps its own.
    long long StartElevated(const std::wstring& programPath, const std::wstring& parameters, int showCommand) override;
    void ShowMessage(const std::wstring& text) override;
};
