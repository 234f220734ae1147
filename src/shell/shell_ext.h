#pragma once
// CShellExt: the Explorer extension object. It adds "Launch with VARNEK O&&V Panel" to the context menu of
// directories, XML files and package files and starts the panel program with the selected items; it also gives
// package files their icon. Explorer creates one per menu or icon request through the class factory and uses it
// on one thread; the object deletes itself with its last reference.
#include <windows.h>

#include <shlobj.h>
#include <shobjidl.h>

#include <string>
#include <vector>

#include "shell/shell_module.h"

class CShellExt final : public IContextMenu3, public IShellExtInit, public IPersistFile, public IExtractIconW
{
public:
    // Starts with one reference, which the creator releases after asking for the interface it wants.
    CShellExt();

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;

    // IContextMenu, IContextMenu2, IContextMenu3
    STDMETHODIMP QueryContextMenu(HMENU menu, UINT index, UINT firstId, UINT lastId, UINT flags) override;
    STDMETHODIMP InvokeCommand(CMINVOKECOMMANDINFO* info) override;
    STDMETHODIMP GetCommandString(UINT_PTR command, UINT type, UINT* reserved, CHAR* buffer, UINT size) override;
    STDMETHODIMP HandleMenuMsg(UINT message, WPARAM wParam, LPARAM lParam) override;
    STDMETHODIMP HandleMenuMsg2(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    // IShellExtInit
    STDMETHODIMP Initialize(PCIDLIST_ABSOLUTE folder, IDataObject* dataObject, HKEY programKey) override;

    // IPersistFile (only Load does anything)
    STDMETHODIMP GetClassID(CLSID* clsid) override;
    STDMETHODIMP IsDirty() override;
    STDMETHODIMP Load(LPCOLESTR fileName, DWORD mode) override;
    STDMETHODIMP Save(LPCOLESTR fileName, BOOL remember) override;
    STDMETHODIMP SaveCompleted(LPCOLESTR fileName) override;
    STDMETHODIMP GetCurFile(LPOLESTR* fileName) override;

    // IExtractIconW
    STDMETHODIMP GetIconLocation(UINT flags, PWSTR iconFile, UINT size, int* index, UINT* outFlags) override;
    STDMETHODIMP Extract(PCWSTR file, UINT index, HICON* large, HICON* small, UINT sizes) override;

private:
    ~CShellExt();
    void ReleaseSelection();
    void TakeSelection();
    std::vector<std::wstring> SelectedItems() const;
    void AttachMenuPicture(HMENU menu, UINT index);
    void AttachMenuBitmap(HMENU menu, UINT index);
    HRESULT LaunchPanel(int showCommand);

    volatile LONG m_references = 1;
    IDataObject* m_dataObject = nullptr;
    STGMEDIUM m_medium = {};
    bool m_hasMedium = false;
    UINT m_itemCount = 0;
    HBITMAP m_menuBitmap = nullptr;  // the menu item's picture; a menu does not own the bitmaps of its items
    std::wstring m_modulePath;
    std::wstring m_programPath;
    unsigned m_windowsVersion = 0;
    CBufferedPaint m_paint;
    std::wstring m_fileExtension;
};
