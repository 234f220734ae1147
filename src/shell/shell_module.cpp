/*
 * Holds the DLL's process-wide state: the module handle, the live-object count, and the theme
 * library shared by extension objects. AcquireBufferedPaint loads the library for the first holder
 * and ReleaseBufferedPaint drops holds. The library is freed only by ReleaseUnusedThemeLibrary,
 * and only when nobody holds it. All theme state is changed under one critical section.
 */
#include "shell/shell_module.h"

#include <vector>

namespace
{
HMODULE g_module = nullptr;
volatile LONG g_objectCount = 0;

// The theme library with its holders. A critical section is ready before any code of the DLL runs.
struct CThemeLibrary
{
    CRITICAL_SECTION lock;
    HMODULE library = nullptr;
    long holders = 0;
    CBufferedPaint functions;
    CThemeLibrary() { InitializeCriticalSection(&lock); }
    ~CThemeLibrary() { DeleteCriticalSection(&lock); }
};
CThemeLibrary g_theme;

template <typename Function>
void Resolve(HMODULE library, const char* name, Function& function)
{
    // The address passes through void* between the two pointer types; a missing export gives null.
    function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

void LoadThemeLibrary()
{
    g_theme.library = LoadLibraryW(L"UxTheme.dll");
    if (!g_theme.library)
        return;
    CBufferedPaint functions;
    Resolve(g_theme.library, "GetBufferedPaintBits", functions.getBits);
    Resolve(g_theme.library, "BeginBufferedPaint", functions.begin);
    Resolve(g_theme.library, "EndBufferedPaint", functions.end);
    // The functions are kept only when all three resolve. The library stays loaded either way and
    // is freed later.
    if (functions.IsAvailable())
        g_theme.functions = functions;
}

void FreeThemeLibrary()
{
    g_theme.functions = CBufferedPaint();
    if (g_theme.library)
        FreeLibrary(g_theme.library);
    g_theme.library = nullptr;
}

}  // namespace

unsigned WindowsVersion()
{
    // GetVersion reports the version the process runs as, which is what decides how the menu is drawn.
    const DWORD version = GetVersion();
    // The low byte is the major version and the high byte the minor. Windows 6.1 gives 6 × 256 + 1
    // = 0x601.
    return LOBYTE(LOWORD(version)) * 256u + HIBYTE(LOWORD(version));
}

HMODULE ShellModuleHandle()
{
    return g_module;
}

void SetShellModuleHandle(HMODULE module)
{
    g_module = module;
}

void ShellObjectCreated()
{
    InterlockedIncrement(&g_objectCount);
}

void ShellObjectDestroyed()
{
    InterlockedDecrement(&g_objectCount);
}

long ShellObjectCount()
{
    // Comparing with 0 and exchanging 0 leaves the count unchanged while reading it atomically.
    return InterlockedCompareExchange(&g_objectCount, 0, 0);
}

CBufferedPaint AcquireBufferedPaint()
{
    EnterCriticalSection(&g_theme.lock);
    // Loading is tried only by a holder that finds the count at 0. After a failed load, later
    // holders do not retry until the count has returned to 0.
    if (g_theme.holders++ == 0 && !g_theme.library && WindowsVersion() >= 0x600)
        LoadThemeLibrary();
    // A copy is returned so callers use the pointers outside the lock; they stay valid because the
    // library is not freed while holders remain.
    const CBufferedPaint functions = g_theme.functions;
    LeaveCriticalSection(&g_theme.lock);
    return functions;
}

void ReleaseBufferedPaint()
{
    EnterCriticalSection(&g_theme.lock);
    // An unbalanced release cannot push the count below zero.
    if (g_theme.holders > 0)
        --g_theme.holders;
    LeaveCriticalSection(&g_theme.lock);
}

void ReleaseUnusedThemeLibrary()
{
    EnterCriticalSection(&g_theme.lock);
    if (g_theme.holders == 0)
        FreeThemeLibrary();
    LeaveCriticalSection(&g_theme.lock);
}

std::wstring ModuleFilePath(HMODULE module)
{
    std::vector<wchar_t> buffer(260);
    for (;;)
    {
        const DWORD length = GetModuleFileNameW(module, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            return std::wstring();
        // A result equal to the buffer size means the path was cut. The buffer doubles from 260
        // (520, 1040, and so on), and once it has reached at least 32768 a cut path gives empty.
        if (length < buffer.size())
            return std::wstring(buffer.data(), length);
        if (buffer.size() >= 32768)
            return std::wstring();
        buffer.resize(buffer.size() * 2);
    }
}
