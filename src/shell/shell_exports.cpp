// The four entry points of the extension DLL and its attach to the process.
#include <windows.h>

#include <objbase.h>

#include <new>

#include "shell/shell_ext_class_factory.h"
#include "shell/shell_module.h"
#include "shell/shell_registration.h"

namespace
{
// {3f9b2d71-8c4e-4a06-b5d2-7e1a9c3f0b58}, the text of kShellClsidText.
const CLSID kShellClsid = {0x3f9b2d71, 0x8c4e, 0x4a06, {0xb5, 0xd2, 0x7e, 0x1a, 0x9c, 0x3f, 0x0b, 0x58}};
}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
    {
        SetShellModuleHandle(instance);
        DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}

extern "C" HRESULT __stdcall DllGetClassObject(REFCLSID clsid, REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (!IsEqualCLSID(clsid, kShellClsid))
        return CLASS_E_CLASSNOTAVAILABLE;
    CShellExtClassFactory* factory = new (std::nothrow) CShellExtClassFactory();
    if (!factory)
        return E_OUTOFMEMORY;
    // The factory starts with one reference: a refused interface deletes it here instead of pinning the DLL.
    const HRESULT result = factory->QueryInterface(iid, object);
    factory->Release();
    return result;
}

extern "C" HRESULT __stdcall DllCanUnloadNow()
{
    if (ShellObjectCount() != 0)
        return S_FALSE;
    ReleaseUnusedThemeLibrary();
    return S_OK;
}

extern "C" HRESULT __stdcall DllRegisterServer()
{
    return RegisterShellExtension();
}

extern "C" HRESULT __stdcall DllUnregisterServer()
{
    return UnregisterShellExtension();
}
