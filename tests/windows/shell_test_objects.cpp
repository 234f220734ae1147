/*
 * Loads a copy of the extension DLL and drives its class factory, and supplies a fake IDataObject
 * to hand to the extension's objects. CLoadedExtension copies the DLL and the stub panel program
 * side by side, points ORV_STUB_RECORD at a record file, then resolves two exports; if any step
 * fails, its calls answer E_UNEXPECTED or null. CCountingDataObject builds a new CF_HDROP block on
 * each GetData and counts media handed out against media released through its inner owner.
 * ReadStubStarts parses the file the stub panel appends to.
 */
#include "windows/shell_test_objects.h"

#include <sstream>

namespace orvwintest
{
// The class that CreateObject asks the DLL's factory for.
const CLSID kShellClsid = {0x3f9b2d71, 0x8c4e, 0x4a06, {0xb5, 0xd2, 0x7e, 0x1a, 0x9c, 0x3f, 0x0b, 0x58}};

CLoadedExtension::CLoadedExtension() : m_folder(L"shell ext")
{
    m_dllPath = m_folder.File(L"varnekorvpanelshell.dll");
    m_programPath = m_folder.File(L"varnekorvpanel.exe");
    // Set before the DLL is loaded, so a stub program started from this process inherits the
    // variable and appends its records to this file.
    m_recordPath = m_folder.File(L"starts.txt");
    SetEnvironmentVariableW(L"ORV_STUB_RECORD", m_recordPath.c_str());
    // If either copy fails, the module stays null, so IsLoaded is false and the calls below answer
    // E_UNEXPECTED or null.
    if (!CopyFileW(BuildPath(ORV_SHELL_DLL).c_str(), m_dllPath.c_str(), FALSE) ||
        !CopyFileW(BuildPath(ORV_STUB_PANEL).c_str(), m_programPath.c_str(), FALSE))
        return;
    m_module = LoadLibraryW(m_dllPath.c_str());
    if (!m_module)
        return;
    // The cast through void* turns the FARPROC into the typed pointer; a missing export leaves it
    // null.
    m_getClassObject = reinterpret_cast<decltype(m_getClassObject)>(
        reinterpret_cast<void*>(GetProcAddress(m_module, "DllGetClassObject")));
    m_canUnloadNow = reinterpret_cast<decltype(m_canUnloadNow)>(
        reinterpret_cast<void*>(GetProcAddress(m_module, "DllCanUnloadNow")));
}

CLoadedExtension::~CLoadedExtension()
{
    if (m_module)
        FreeLibrary(m_module);
}

HRESULT CLoadedExtension::GetClassObject(REFCLSID clsid, REFIID iid, void** object) const
{
    return m_getClassObject ? m_getClassObject(clsid, iid, object) : E_UNEXPECTED;
}

HRESULT CLoadedExtension::CanUnloadNow() const
{
    return m_canUnloadNow ? m_canUnloadNow() : E_UNEXPECTED;
}

// The factory is released whether or not CreateInstance succeeds; the caller owns the one
// reference on the returned object.
IUnknown* CLoadedExtension::CreateObject() const
{
    IClassFactory* factory = nullptr;
    if (FAILED(GetClassObject(kShellClsid, IID_IClassFactory, reinterpret_cast<void**>(&factory))))
        return nullptr;
    IUnknown* object = nullptr;
    factory->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&object));
    factory->Release();
    return object;
}

CCountingDataObject::CCountingDataObject(const std::vector<std::wstring>& items) : m_items(items) {}

CCountingDataObject::~CCountingDataObject()
{
    for (HGLOBAL handed : m_handed)
        GlobalFree(handed);
}

STDMETHODIMP CCountingDataObject::QueryInterface(REFIID iid, void** object)
{
    *object = nullptr;
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IDataObject))
        return E_NOINTERFACE;
    *object = static_cast<IDataObject*>(this);
    AddRef();
    return S_OK;
}

STDMETHODIMP_(ULONG) CCountingDataObject::AddRef()
{
    return static_cast<ULONG>(InterlockedIncrement(&m_references));
}

STDMETHODIMP_(ULONG) CCountingDataObject::Release()
{
    // The test owns the object on its stack: the count only goes down.
    return static_cast<ULONG>(InterlockedDecrement(&m_references));
}

STDMETHODIMP CCountingDataObject::GetData(FORMATETC* format, STGMEDIUM* medium)
{
    // Only CF_HDROP in global memory is offered; a null argument or any other request is refused.
    if (!format || !medium || format->cfFormat != CF_HDROP || !(format->tymed & TYMED_HGLOBAL))
        return DV_E_FORMATETC;
    // Each item gets its own NUL and the list one more: items a and bc give a\0bc\0\0, six
    // characters, so the block is sizeof(DROPFILES) plus 12 bytes.
    std::wstring list;
    for (const std::wstring& item : m_items)
        list += item + L'\0';
    list += L'\0';
    const SIZE_T bytes = sizeof(DROPFILES) + list.size() * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
    // The names follow the header directly and are UTF-16; GMEM_ZEROINIT leaves the drop point and
    // fNC zero.
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), list.data(), list.size() * sizeof(wchar_t));
    GlobalUnlock(memory);
    // Kept so the destructor can free every block, since a medium released through an owner does
    // not free its memory.
    m_handed.push_back(memory);
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = memory;
    medium->pUnkForRelease = &m_mediumOwner;  // ReleaseStgMedium calls it instead of freeing the memory
    ++m_mediaOut;
    return S_OK;
}

// Returns a fixed count because the owner is a member of the data object and is never deleted on
// its own.
STDMETHODIMP_(ULONG) CCountingDataObject::CMediumOwner::Release()
{
    ++m_owner.m_mediaBack;
    return 1;
}

// Each record is a command line, an argument count, that many arguments, a show command and a
// separator line; a missing file gives no records.
std::vector<CStubStart> ReadStubStarts(const std::wstring& recordPath)
{
    std::vector<CStubStart> starts;
    std::wistringstream text(ReadWideFile(recordPath));
    std::wstring line;
    while (std::getline(text, line))
    {
        CStubStart start;
        start.commandLine = line;
        std::getline(text, line);
        // A count that is not a number reads as 0, so no arguments are taken.
        const int count = _wtoi(line.c_str());
        for (int i = 0; i < count && std::getline(text, line); ++i)
            start.arguments.push_back(line);
        std::getline(text, line);
        // -1 when the stub was started without a show command.
        start.showCommand = _wtoi(line.c_str());
        std::getline(text, line);  // "--"
        starts.push_back(start);
    }
    return starts;
}
}  // namespace orvwintest
