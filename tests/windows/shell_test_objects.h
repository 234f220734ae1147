#pragma once
// Test doubles around the extension DLL: the DLL loaded from a folder whose name holds a space, beside the
// stub panel program, and a data object that counts its references and the media it hands out.
#include <windows.h>

#include <shlobj.h>

#include <string>
#include <vector>

#include "windows/win_test_support.h"

namespace orvwintest
{
// The extension's class identifier.
extern const CLSID kShellClsid;

// The DLL copied with the stub "varnekorvpanel.exe" into a scratch folder and loaded from there.
class CLoadedExtension
{
public:
    CLoadedExtension();
    ~CLoadedExtension();
    CLoadedExtension(const CLoadedExtension&) = delete;
    CLoadedExtension& operator=(const CLoadedExtension&) = delete;

    bool IsLoaded() const { return m_module != nullptr; }
    const std::wstring& DllPath() const { return m_dllPath; }
    const std::wstring& ProgramPath() const { return m_programPath; }
    // The file the stub program records its starts in (set in the environment; starts out absent).
    const std::wstring& RecordPath() const { return m_recordPath; }
    HMODULE Module() const { return m_module; }

    HRESULT GetClassObject(REFCLSID clsid, REFIID iid, void** object) const;
    HRESULT CanUnloadNow() const;
    // A new extension object through the class factory, as IUnknown; null on failure.
    IUnknown* CreateObject() const;

private:
    CScratchFolder m_folder;
    std::wstring m_dllPath;
    std::wstring m_programPath;
    std::wstring m_recordPath;
    HMODULE m_module = nullptr;
    HRESULT(__stdcall* m_getClassObject)(REFCLSID, REFIID, void**) = nullptr;
    HRESULT(__stdcall* m_canUnloadNow)() = nullptr;
};

// Counts its own references and the media it hands out and gets back; hands out CF_HDROP of the given items.
class CCountingDataObject : public IDataObject
{
public:
    explicit CCountingDataObject(const std::vector<std::wstring>& items);
    ~CCountingDataObject();

    LONG References() const { return m_references; }
    LONG MediaOut() const { return m_mediaOut; }
    LONG MediaBack() const { return m_mediaBack; }

    STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    STDMETHODIMP GetData(FORMATETC* format, STGMEDIUM* medium) override;
    STDMETHODIMP GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    STDMETHODIMP QueryGetData(FORMATETC*) override { return E_NOTIMPL; }
    STDMETHODIMP GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
    STDMETHODIMP SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    STDMETHODIMP DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
    STDMETHODIMP DUnadvise(DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP EnumDAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }

private:
    // The medium's release handle: counts the media given back.
    class CMediumOwner : public IUnknown
    {
    public:
        explicit CMediumOwner(CCountingDataObject& owner) : m_owner(owner) {}
        STDMETHODIMP QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
        STDMETHODIMP_(ULONG) AddRef() override { return 2; }
        STDMETHODIMP_(ULONG) Release() override;

    private:
        CCountingDataObject& m_owner;
    };

    std::vector<std::wstring> m_items;
    std::vector<HGLOBAL> m_handed;
    CMediumOwner m_mediumOwner{*this};
    LONG m_references = 1;
    LONG m_mediaOut = 0;
    LONG m_mediaBack = 0;
};

// One record of the stub program: command line, arguments (argv[0] first) and show command.
struct CStubStart
{
    std::wstring commandLine;
    std::vector<std::wstring> arguments;
    int showCommand = -1;
};

// The starts recorded in the file, in order.
std::vector<CStubStart> ReadStubStarts(const std::wstring& recordPath);
}  // namespace orvwintest
