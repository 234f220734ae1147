#pragma once
// The extension's registry entries below HKEY_CLASSES_ROOT, written and removed by DllRegisterServer and
// DllUnregisterServer (run by regsvr32, elevated).
#include <windows.h>

// Removes any earlier registration, then writes every row; E_FAIL when a key or a value cannot be written or
// the module's own path is unknown.
HRESULT RegisterShellExtension();

// Deletes the extension's keys, then every ancestor of a handler key that holds nothing any more. Always S_OK.
HRESULT UnregisterShellExtension();
