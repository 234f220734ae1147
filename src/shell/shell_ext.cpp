/*
 * Implements the Explorer extension object. Initialize keeps the data object, and QueryContextMenu
 * reads the dropped-file list (CF_HDROP) from it, inserts the single menu item and attaches its
 * picture. On Vista and later the picture is an alpha bitmap; before that the item is drawn
 * through HandleMenuMsg2. InvokeCommand turns the stored list into item paths and hands them to
 * the panel launcher. IExtractIconW gives files this module's icon. Each object counts itself
 * among the DLL's live objects and holds the theme library from construction to destruction.
 */
#include "shell/shell_ext.h"

#include <shellapi.h>

#include <string>

#include "shell/file_extension.h"
#include "shell/launch_command.h"
#include "shell/menu_bitmap.h"
#include "shell/panel_launcher.h"
#include "shell/win_panel_starter.h"

namespace
{
// The doubled ampersand shows one literal "&" in the menu instead of marking a mnemonic.
const wchar_t kMenuText[] = L"Launch with VARNEK O&&V Panel";
const char kMenuTextAnsi[] = "Launch with VARNEK O&&V Panel";

// Takes the folder up to the last backslash or slash of the module path and puts the program file
// there. For example, "C:\x\ext.dll" gives "C:\x\varnekorvpanel.exe".
std::wstring ProgramPathBeside(const std::wstring& modulePath)
{
    const size_t separator = modulePath.find_last_of(L"\\/");
    const std::wstring folder = separator == std::wstring::npos ? std::wstring() : modulePath.substr(0, separator);
    return folder + L"\\varnekorvpanel.exe";
}

// The check-mark size is used for the bitmap, the measured height and the drawn icon alike.
SIZE CheckMarkSize()
{
    return {GetSystemMetrics(SM_CXMENUCHECK), GetSystemMetrics(SM_CYMENUCHECK)};
}

// Loads a fresh icon on every paint and destroys it afterwards; if the load fails, nothing is
// drawn.
void DrawMenuIcon(const DRAWITEMSTRUCT& item)
{
    const SIZE size = CheckMarkSize();
    HICON icon = LoadShellIcon(size.cx, size.cy);
    if (!icon)
        return;
    DrawIconEx(item.hDC, 2, 2, icon, size.cx, size.cy, 0, nullptr, DI_NORMAL);
    DestroyIcon(icon);
}
}  // namespace

CShellExt::CShellExt()
{
    // Counting the object first keeps DllCanUnloadNow from unloading the DLL while this object
    // exists.
    ShellObjectCreated();
    m_modulePath = ModuleFilePath(ShellModuleHandle());
    m_programPath = ProgramPathBeside(m_modulePath);
    m_windowsVersion = WindowsVersion();
    m_paint = AcquireBufferedPaint();
}

CShellExt::~CShellExt()
{
    // The selection's medium is released while the data object that supplied it is still
    // referenced.
    ReleaseSelection();
    if (m_dataObject)
        m_dataObject->Release();
    if (m_menuBitmap)
        DeleteObject(m_menuBitmap);
    // This only drops the hold; the theme library stays loaded until ReleaseUnusedThemeLibrary
    // runs with no holders left.
    ReleaseBufferedPaint();
    ShellObjectDestroyed();
}

STDMETHODIMP CShellExt::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // IUnknown always maps to the same base, so every query for it returns one identity. The three
    // context-menu IIDs all map to IContextMenu3, which derives from the other two.
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IShellExtInit))
        *object = static_cast<IShellExtInit*>(this);
    else if (IsEqualIID(iid, IID_IContextMenu) || IsEqualIID(iid, IID_IContextMenu2) ||
             IsEqualIID(iid, IID_IContextMenu3))
        *object = static_cast<IContextMenu3*>(this);
    else if (IsEqualIID(iid, IID_IPersistFile))
        *object = static_cast<IPersistFile*>(this);
    else if (IsEqualIID(iid, IID_IExtractIconW))
        *object = static_cast<IExtractIconW*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

STDMETHODIMP_(ULONG) CShellExt::AddRef()
{
    return static_cast<ULONG>(InterlockedIncrement(&m_references));
}

STDMETHODIMP_(ULONG) CShellExt::Release()
{
    // The decremented value is kept locally because the object may already be deleted when it is
    // returned.
    const LONG left = InterlockedDecrement(&m_references);
    if (left == 0)
        delete this;
    return static_cast<ULONG>(left);
}

void CShellExt::ReleaseSelection()
{
    // The medium is released only when GetData filled it; the count is reset so SelectedItems
    // returns nothing.
    if (m_hasMedium)
        ReleaseStgMedium(&m_medium);
    m_medium = STGMEDIUM();
    m_hasMedium = false;
    m_itemCount = 0;
}

void CShellExt::TakeSelection()
{
    ReleaseSelection();
    if (!m_dataObject)
        return;
    // Asks for the dropped-file list in global memory. Index 0xFFFFFFFF below makes DragQueryFileW
    // return the file count.
    FORMATETC format = {CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    if (FAILED(m_dataObject->GetData(&format, &m_medium)))
    {
        // GetData may have written to the medium before failing, so it is reset; nothing is then
        // left to release.
        m_medium = STGMEDIUM();
        return;
    }
    m_hasMedium = true;
    // A medium of another kind, or one without a handle, stays held but yields zero items.
    if (m_medium.tymed == TYMED_HGLOBAL && m_medium.hGlobal)
        m_itemCount = DragQueryFileW(static_cast<HDROP>(m_medium.hGlobal), 0xFFFFFFFF, nullptr, 0);
}

std::vector<std::wstring> CShellExt::SelectedItems() const
{
    std::vector<std::wstring> items;
    if (!m_hasMedium || m_itemCount == 0)
        return items;
    HDROP drop = static_cast<HDROP>(m_medium.hGlobal);
    for (UINT i = 0; i < m_itemCount; ++i)
    {
        // The length excludes the terminator. For "C:\a.xml" it is 8, so the buffer holds 9, 8
        // characters are copied, and the resize drops the terminator.
        const UINT length = DragQueryFileW(drop, i, nullptr, 0);
        std::wstring item(length + 1, L'\0');
        const UINT copied = DragQueryFileW(drop, i, &item[0], length + 1);
        item.resize(copied);
        items.push_back(item);
    }
    return items;
}

STDMETHODIMP CShellExt::Initialize(PCIDLIST_ABSOLUTE, IDataObject* dataObject, HKEY)
{
    // Initialize may be called again; the old selection and data object are dropped, and the new
    // one is referenced before it is kept. The list itself is read only in QueryContextMenu.
    ReleaseSelection();
    if (m_dataObject)
        m_dataObject->Release();
    m_dataObject = dataObject;
    if (m_dataObject)
        m_dataObject->AddRef();
    return S_OK;
}

STDMETHODIMP CShellExt::QueryContextMenu(HMENU menu, UINT index, UINT firstId, UINT, UINT)
{
    TakeSelection();
    if (!InsertMenuW(menu, index, MF_BYPOSITION | MF_STRING, firstId, kMenuText))
        return HRESULT_FROM_WIN32(GetLastError());
    AttachMenuPicture(menu, index);
    // The code value 1 tells the host that one command ID was used, namely firstId.
    return MAKE_HRESULT(SEVERITY_SUCCESS, 0, 1);
}

void CShellExt::AttachMenuPicture(HMENU menu, UINT index)
{
    // 0x600 is major 6, minor 0 in WindowsVersion's encoding.
    if (m_windowsVersion >= 0x600)
    {
        AttachMenuBitmap(menu, index);
        return;
    }
    // Before Vista menus draw no alpha bitmaps: the item is drawn by HandleMenuMsg2.
    MENUITEMINFOW item = {};
    item.cbSize = sizeof(item);
    item.fMask = MIIM_BITMAP;
    // HBMMENU_CALLBACK makes the menu send WM_MEASUREITEM and WM_DRAWITEM, which reach
    // HandleMenuMsg2.
    item.hbmpItem = HBMMENU_CALLBACK;
    SetMenuItemInfoW(menu, index, TRUE, &item);
}

void CShellExt::AttachMenuBitmap(HMENU menu, UINT index)
{
    const SIZE size = CheckMarkSize();
    HBITMAP bitmap = ConvertIconToBitmap(m_paint, LoadShellIcon(size.cx, size.cy), size.cx, size.cy);
    // If conversion fails the item keeps no picture, and any earlier bitmap stays in place.
    if (!bitmap)
        return;
    // A bitmap from an earlier QueryContextMenu is freed only now. The menu does not own it, so
    // the object keeps it until replaced or destroyed.
    if (m_menuBitmap)
        DeleteObject(m_menuBitmap);
    m_menuBitmap = bitmap;
    MENUITEMINFOW item = {};
    item.cbSize = sizeof(item);
    item.fMask = MIIM_BITMAP;
    item.hbmpItem = m_menuBitmap;
    SetMenuItemInfoW(menu, index, TRUE, &item);
    MENUINFO info = {};
    info.cbSize = sizeof(info);
    info.fMask = MIM_STYLE;
    if (GetMenuInfo(menu, &info))
    {
        // MNS_CHECKORBMP lets the check mark and the bitmap share one column.
        info.dwStyle |= MNS_CHECKORBMP;
        SetMenuInfo(menu, &info);
    }
}

STDMETHODIMP CShellExt::HandleMenuMsg(UINT message, WPARAM wParam, LPARAM lParam)
{
    // No result pointer is passed, so nothing is written back.
    return HandleMenuMsg2(message, wParam, lParam, nullptr);
}

STDMETHODIMP CShellExt::HandleMenuMsg2(UINT message, WPARAM, LPARAM lParam, LRESULT* result)
{
    if (message == WM_MEASUREITEM && lParam)
    {
        auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        // The width is 0 and the height is raised to the check-mark height but never lowered.
        item->itemWidth = 0;
        const UINT height = static_cast<UINT>(CheckMarkSize().cy);
        if (item->itemHeight < height)
            item->itemHeight = height;
    }
    else if (message == WM_DRAWITEM && lParam)
    {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (item->CtlType == ODT_MENU)
            DrawMenuIcon(*item);
    }
    // TRUE is written for every message, handled or not.
    if (result)
        *result = TRUE;
    return S_OK;
}

STDMETHODIMP CShellExt::GetCommandString(UINT_PTR, UINT type, UINT*, CHAR* buffer, UINT size)
{
    // Only help text is supplied; it is the menu text. For GCS_HELPTEXTW the buffer is wide
    // characters and size counts characters.
    if (type != GCS_HELPTEXTA && type != GCS_HELPTEXTW)
        return E_NOTIMPL;
    if (!buffer)
        return E_INVALIDARG;
    if (type == GCS_HELPTEXTA)
        CopyTruncated(std::string(kMenuTextAnsi), buffer, size);
    else
        CopyTruncated(std::wstring(kMenuText), reinterpret_cast<wchar_t*>(buffer), size);
    return S_OK;
}

STDMETHODIMP CShellExt::InvokeCommand(CMINVOKECOMMANDINFO* info)
{
    // Only a numeric verb at offset 0, the single item inserted, is accepted; string verbs are
    // refused.
    if (!info || !IS_INTRESOURCE(info->lpVerb) || LOWORD(reinterpret_cast<UINT_PTR>(info->lpVerb)) != 0)
        return E_INVALIDARG;
    return LaunchPanel(info->nShow);
}

HRESULT CShellExt::LaunchPanel(int showCommand)
{
    CWinPanelStarter starter;
    // This returns E_FAIL only when the launcher ran out of memory; a failed start that was shown
    // to the user still gives S_OK.
    return ::LaunchPanel(starter, m_programPath, SelectedItems(), showCommand) ? S_OK : E_FAIL;
}

STDMETHODIMP CShellExt::GetClassID(CLSID*)
{
    return E_NOTIMPL;
}

STDMETHODIMP CShellExt::IsDirty()
{
    return E_NOTIMPL;
}

STDMETHODIMP CShellExt::Load(LPCOLESTR fileName, DWORD)
{
    // Only the loaded file's extension is kept; a null name clears it.
    m_fileExtension = fileName ? KeptFileExtension(fileName) : std::wstring();
    return S_OK;
}

STDMETHODIMP CShellExt::Save(LPCOLESTR, BOOL)
{
    return E_NOTIMPL;
}

STDMETHODIMP CShellExt::SaveCompleted(LPCOLESTR)
{
    return E_NOTIMPL;
}

STDMETHODIMP CShellExt::GetCurFile(LPOLESTR*)
{
    return E_NOTIMPL;
}

STDMETHODIMP CShellExt::GetIconLocation(UINT flags, PWSTR iconFile, UINT size, int* index, UINT* outFlags)
{
    if (outFlags)
        *outFlags = 0;
    if (index)
        *index = 0;
    // Outside a default-icon request the location is flagged as no file name, so the icons come
    // from Extract.
    if (!(flags & GIL_DEFAULTICON))
    {
        if (outFlags)
            *outFlags |= GIL_NOTFILENAME;
        return S_OK;
    }
    // The path must fit whole with its terminator: a cut path would name another file.
    if (!iconFile || m_modulePath.size() + 1 > size)
        return E_FAIL;
    m_modulePath.copy(iconFile, m_modulePath.size());
    iconFile[m_modulePath.size()] = L'\0';
    return S_OK;
}

STDMETHODIMP CShellExt::Extract(PCWSTR, UINT, HICON* large, HICON* small, UINT sizes)
{
    // The low word of sizes is the large size and the high word the small one. For example,
    // 0x00100020 gives 32 and 16.
    HICON largeIcon = large ? LoadShellIcon(LOWORD(sizes), LOWORD(sizes)) : nullptr;
    HICON smallIcon = small ? LoadShellIcon(HIWORD(sizes), HIWORD(sizes)) : nullptr;
    // All or nothing: if any requested icon fails, both are destroyed, both outputs are nulled,
    // and S_FALSE is returned.
    if ((large && !largeIcon) || (small && !smallIcon))
    {
        if (largeIcon)
            DestroyIcon(largeIcon);
        if (smallIcon)
            DestroyIcon(smallIcon);
        if (large)
            *large = nullptr;
        if (small)
            *small = nullptr;
        return S_FALSE;
    }
    if (large)
        *large = largeIcon;
    if (small)
        *small = smallIcon;
    return S_OK;
}
