#pragma once
// CShellExtClassFactory: creates CShellExt objects for COM. Counted among the DLL's live objects while it exists.
#include <windows.h>

#include <unknwn.h>

class CShellExtClassFactory final : public IClassFactory
{
public:
    // Starts with one reference, which the creator releases after asking for the interface it wants.
    CShellExtClassFactory();

    STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** object) override;
    STDMETHODIMP LockServer(BOOL lock) override;

private:
    ~CShellExtClassFactory();
    volatile LONG m_references = 1;
};
