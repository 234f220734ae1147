#include "platform/debug_console.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>

namespace
{
std::function<void()> g_onUserClose;
bool g_open = false;

// One standard stream as it was before the console: its C runtime descriptor (a duplicate, -1 when it had none)
// and the system's standard handle.
struct CSavedStream
{
    FILE* stream;
    DWORD handleId;
    const char* mode;
    int savedFd = -1;
    HANDLE savedHandle = nullptr;
};
CSavedStream g_streams[] = {
    {stdin, STD_INPUT_HANDLE, "r"},
    {stdout, STD_OUTPUT_HANDLE, "w"},
    {stderr, STD_ERROR_HANDLE, "w"},
};

// Called by the system on a thread of its own for Ctrl+C, Ctrl+Break, closing the console window, log-off and
// shut-down: it only passes the request on, and says the event is handled so that the program goes on.
BOOL WINAPI ConsoleControlHandler(DWORD)
{
    if (g_onUserClose)
        g_onUserClose();
    return TRUE;
}

void SaveStreams()
{
    for (CSavedStream& saved : g_streams)
    {
        const int fd = _fileno(saved.stream);
        saved.savedFd = fd >= 0 ? _dup(fd) : -1;
        saved.savedHandle = GetStdHandle(saved.handleId);
    }
}

void DropSavedStreams()
{
    for (CSavedStream& saved : g_streams)
    {
        if (saved.savedFd >= 0)
            _close(saved.savedFd);
        saved.savedFd = -1;
    }
}

// Puts every standard stream back where it was; one that had nowhere to go writes to the null device rather
// than to the freed console. Runs after FreeConsole, which may close the console's standard handles: a handle
// made here must not be among them.
void RestoreStreams()
{
    for (CSavedStream& saved : g_streams)
    {
        FILE* reopened = nullptr;
        freopen_s(&reopened, "NUL", saved.mode, saved.stream);
        HANDLE handle = saved.savedHandle;  // a program without the stream had no handle either
        if (saved.savedFd >= 0)
        {
            _dup2(saved.savedFd, _fileno(saved.stream));
            _close(saved.savedFd);
            saved.savedFd = -1;
            // The handle of before was closed with the descriptor when the stream moved to the console.
            handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(saved.stream)));
        }
        SetStdHandle(saved.handleId, handle);
    }
}

// Windows ends the process as soon as the handler returns from the close event of the console window, whatever
// the handler says: the window must not offer to close. Ctrl+C and Ctrl+Break still close the console alone.
void RemoveCloseCommand()
{
    HWND window = GetConsoleWindow();
    HMENU menu = window ? GetSystemMenu(window, FALSE) : nullptr;
    if (menu)
        DeleteMenu(menu, SC_CLOSE, MF_BYCOMMAND);
}
}  // namespace

bool OpenDebugConsole(std::function<void()> onUserClose)
{
    if (g_open)
        return true;
    g_onUserClose = std::move(onUserClose);
    // Before AllocConsole, which points the system's standard handles at the new console.
    SaveStreams();
    if (!AllocConsole())
    {
        DropSavedStreams();
        return false;
    }
    g_open = true;
    SetConsoleTitleW(L"VARNEK Orvanta Panel - Debugging Window");
    RemoveCloseCommand();
    SetConsoleCtrlHandler(ConsoleControlHandler, TRUE);
    FILE* stream = nullptr;
    freopen_s(&stream, "conout$", "w", stdout);
    freopen_s(&stream, "conout$", "w", stderr);
    freopen_s(&stream, "conin$", "r", stdin);
    return true;
}

void CloseDebugConsole()
{
    if (!g_open)
        return;
    SetConsoleCtrlHandler(ConsoleControlHandler, FALSE);
    for (const CSavedStream& saved : g_streams)
        fflush(saved.stream);
    FreeConsole();
    RestoreStreams();
    g_open = false;
}

bool IsDebugConsoleOpen()
{
    return g_open;
}
