/*
 * Implements the COM class factory that creates extension objects. The factory counts itself among
 * the DLL's live objects, and CreateInstance hands each new object's only initial reference over
 * to the caller's requested interface.
 */
#include "shell/shell_ext_class_factory.h"

#include <new>

#include "shell/shell_ext.h"
#include "shell/shell_module.h"

CShellExtClassFactory::CShellExtClassFactory()
{
    // While a factory exists, DllCanUnloadNow reports that the DLL is in use.
    ShellObjectCreated();
}

CShellExtClassFactory::~CShellExtClassFactory()
{
    ShellObjectDestroyed();
}

STDMETHODIMP CShellExtClassFactory::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IClassFactory))
        *object = static_cast<IClassFactory*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

STDMETHODIMP_(ULONG) CShellExtClassFactory::AddRef()
{
    return static_cast<ULONG>(InterlockedIncrement(&m_references));
}

STDMETHODIMP_(ULONG) CShellExtClassFactory::Release()
{
    const LONG left = InterlockedDecrement(&m_references);
    if (left == 0)
        delete this;
    return static_cast<ULONG>(left);
}

STDMETHODIMP CShellExtClassFactory::CreateInstance(IUnknown* outer, REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // Aggregation is refused, so an outer object is never accepted.
    if (outer)
        return CLASS_E_NOAGGREGATION;
    CShellExt* extension = new (std::nothrow) CShellExt();
    if (!extension)
        return E_OUTOFMEMORY;
    // The object starts with one reference: a refused interface deletes it here instead of leaking it.
    const HRESULT result = extension->QueryInterface(iid, object);
    // On success the caller's reference remains; on refusal this release deletes the object.
    extension->Release();
    return result;
}

// Locks are not counted; only live objects keep the DLL loaded.
STDMETHODIMP CShellExtClassFactory::LockServer(BOOL)
{
    return S_OK;
}
