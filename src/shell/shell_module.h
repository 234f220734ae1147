#pragma once
// Process-wide state of the shell extension DLL: its module handle, the count of live objects (extension
// objects and class factories) that keeps it loaded, and the buffered-paint functions of the theme library,
// loaded with the first extension object and released with the last.
#include <windows.h>

#include <uxtheme.h>

#include <string>

// Any thread.
HMODULE ShellModuleHandle();
void SetShellModuleHandle(HMODULE module);

// Any thread: the count of live objects, which DllCanUnloadNow reads.
void ShellObjectCreated();
void ShellObjectDestroyed();
long ShellObjectCount();

// The theme library's buffered painting; all three set or none.
struct CBufferedPaint
{
    decltype(&::GetBufferedPaintBits) getBits = nullptr;
    decltype(&::BeginBufferedPaint) begin = nullptr;
    decltype(&::EndBufferedPaint) end = nullptr;
    bool IsAvailable() const { return getBits && begin && end; }
};

// Any thread, under the module's lock: an extension object holds the theme library from its construction
// (AcquireBufferedPaint) to its destruction (ReleaseBufferedPaint). Loading the library costs more than a whole
// menu, and Explorer makes one object per right-click: it stays loaded until the DLL may be unloaded
// (ReleaseUnusedThemeLibrary, from DllCanUnloadNow), and only when no object holds it.
CBufferedPaint AcquireBufferedPaint();
void ReleaseBufferedPaint();
void ReleaseUnusedThemeLibrary();

// The Windows version the process runs as: major x 256 + minor (0x600 is Vista).
unsigned WindowsVersion();

// The full path of a module, read with a buffer that grows until the path fits; empty on failure.
std::wstring ModuleFilePath(HMODULE module);
