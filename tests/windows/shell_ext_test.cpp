// The extension DLL driven as Explorer drives it, loaded from a folder whose name holds a space beside a stub
// panel program.
#include <windows.h>

#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "support/wait_until.h"
#include "windows/shell_test_objects.h"

using namespace orvwintest;

namespace
{
const wchar_t kMenuText[] = L"Launch with VARNEK O&&V Panel";

CLoadedExtension& Extension()
{
    static CLoadedExtension extension;
    return extension;
}

template <typename Interface>
Interface* Query(IUnknown* object, REFIID iid)
{
    Interface* result = nullptr;
    object->QueryInterface(iid, reinterpret_cast<void**>(&result));
    return result;
}

class ShellExtTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Extension().IsLoaded());
        SetEnvironmentVariableW(L"ORV_STUB_RECORD", Extension().RecordPath().c_str());
        DeleteFileW(Extension().RecordPath().c_str());
        m_object = Extension().CreateObject();
        ASSERT_NE(m_object, nullptr);
    }
    void TearDown() override
    {
        if (m_object)
            m_object->Release();
        EXPECT_EQ(Extension().CanUnloadNow(), S_OK) << "an object outlived its last reference";
    }
    // Releases the object now (TearDown then has nothing left to release).
    void ReleaseObject()
    {
        m_object->Release();
        m_object = nullptr;
    }
    IContextMenu3* Menu() { return Query<IContextMenu3>(m_object, IID_IContextMenu3); }
    void Initialize(IDataObject* data)
    {
        IShellExtInit* init = Query<IShellExtInit>(m_object, IID_IShellExtInit);
        ASSERT_NE(init, nullptr);
        EXPECT_EQ(init->Initialize(nullptr, data, nullptr), S_OK);
        init->Release();
    }

    IUnknown* m_object = nullptr;
};
}  // namespace

TEST_F(ShellExtTest, AnswersItsInterfacesWithOneIdentity)
{
    const IID answered[] = {IID_IUnknown,      IID_IShellExtInit, IID_IContextMenu, IID_IContextMenu2,
                            IID_IContextMenu3, IID_IPersistFile,  IID_IExtractIconW};
    for (const IID& iid : answered)
    {
        IUnknown* part = Query<IUnknown>(m_object, iid);
        ASSERT_NE(part, nullptr);
        IUnknown* identity = Query<IUnknown>(part, IID_IUnknown);
        EXPECT_EQ(identity, m_object);
        identity->Release();
        part->Release();
    }
    IUnknown* menu = Query<IUnknown>(m_object, IID_IContextMenu);
    IUnknown* menu3 = Query<IUnknown>(m_object, IID_IContextMenu3);
    EXPECT_EQ(menu, menu3);
    menu->Release();
    menu3->Release();
    for (const IID& iid : {IID_IDataObject, IID_IClassFactory, IID_IExtractIconA, IID_IShellFolder})
    {
        void* none = reinterpret_cast<void*>(1);
        EXPECT_EQ(m_object->QueryInterface(iid, &none), E_NOINTERFACE);
        EXPECT_EQ(none, nullptr);
    }
}

TEST(ShellClassFactory, RefusalsLeaveNothingAlive)
{
    ASSERT_TRUE(Extension().IsLoaded());
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(Extension().GetClassObject(IID_IUnknown, IID_IClassFactory, &object), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(Extension().GetClassObject(kShellClsid, IID_IDataObject, &object), E_NOINTERFACE);
    EXPECT_EQ(Extension().CanUnloadNow(), S_OK);

    IClassFactory* factory = nullptr;
    ASSERT_EQ(Extension().GetClassObject(kShellClsid, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    EXPECT_EQ(Extension().CanUnloadNow(), S_FALSE);
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IDataObject, &object), E_NOINTERFACE);
    int outer = 0;  // never called: aggregation is refused before the outer object is used
    object = reinterpret_cast<void*>(1);
    EXPECT_EQ(factory->CreateInstance(reinterpret_cast<IUnknown*>(&outer), IID_IUnknown, &object),
              CLASS_E_NOAGGREGATION);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(factory->LockServer(TRUE), S_OK);
    factory->Release();
    EXPECT_EQ(Extension().CanUnloadNow(), S_OK);
}

TEST(ShellClassFactory, ObjectsCreatedAndReleasedOnManyThreadsAreAllCounted)
{
    ASSERT_TRUE(Extension().IsLoaded());
    std::vector<std::thread> threads;
    LONG failures = 0;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back([&failures] {
            for (int i = 0; i < 1000; ++i)
            {
                IUnknown* object = Extension().CreateObject();
                if (!object)
                    InterlockedIncrement(&failures);
                else
                    object->Release();
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(Extension().CanUnloadNow(), S_OK);
}

TEST_F(ShellExtTest, MenuItemIsInsertedByPositionWithItsPicture)
{
    CCountingDataObject data({L"C:\\a"});
    Initialize(&data);
    IContextMenu3* menu = Menu();
    HMENU popup = CreatePopupMenu();
    AppendMenuW(popup, MF_STRING, 1, L"first");
    AppendMenuW(popup, MF_STRING, 2, L"second");
    const HRESULT result = menu->QueryContextMenu(popup, 1, 100, 200, CMF_NORMAL);
    EXPECT_TRUE(SUCCEEDED(result));
    EXPECT_EQ(HRESULT_CODE(result), 1);
    ASSERT_EQ(GetMenuItemCount(popup), 3);
    wchar_t text[64] = L"";
    GetMenuStringW(popup, 1, text, 64, MF_BYPOSITION);
    EXPECT_STREQ(text, kMenuText);
    EXPECT_EQ(GetMenuItemID(popup, 1), 100u);
    MENUITEMINFOW item = {};
    item.cbSize = sizeof(item);
    item.fMask = MIIM_BITMAP;
    ASSERT_TRUE(GetMenuItemInfoW(popup, 1, TRUE, &item));
    const HBITMAP bitmap = item.hbmpItem;
    ASSERT_NE(bitmap, nullptr);
    ASSERT_NE(bitmap, HBMMENU_CALLBACK);
    EXPECT_EQ(GetObjectType(bitmap), static_cast<DWORD>(OBJ_BITMAP));
    BITMAP picture = {};
    GetObject(bitmap, sizeof(picture), &picture);
    EXPECT_EQ(picture.bmWidth, GetSystemMetrics(SM_CXMENUCHECK));
    EXPECT_EQ(picture.bmBitsPixel, 32);
    MENUINFO info = {};
    info.cbSize = sizeof(info);
    info.fMask = MIM_STYLE;
    GetMenuInfo(popup, &info);
    EXPECT_TRUE(info.dwStyle & MNS_CHECKORBMP);
    menu->Release();
    ReleaseObject();
    EXPECT_EQ(GetObjectType(bitmap), 0u) << "the menu bitmap outlived the object";
    EXPECT_EQ(data.References(), 1);
    EXPECT_EQ(data.MediaBack(), data.MediaOut());
    DestroyMenu(popup);
}

TEST_F(ShellExtTest, EachMenuQueryReleasesTheSelectionItTookBefore)
{
    CCountingDataObject data({L"C:\\a", L"C:\\b"});
    Initialize(&data);
    IContextMenu3* menu = Menu();
    for (int i = 0; i < 3; ++i)
    {
        HMENU popup = CreatePopupMenu();
        EXPECT_TRUE(SUCCEEDED(menu->QueryContextMenu(popup, 0, 1, 10, CMF_NORMAL)));
        DestroyMenu(popup);
        EXPECT_EQ(data.MediaOut() - data.MediaBack(), 1);
    }
    Initialize(nullptr);
    EXPECT_EQ(data.MediaBack(), data.MediaOut());
    EXPECT_EQ(data.References(), 1);
    HMENU popup = CreatePopupMenu();
    EXPECT_TRUE(SUCCEEDED(menu->QueryContextMenu(popup, 0, 1, 10, CMF_NORMAL)));
    DestroyMenu(popup);
    menu->Release();
}

TEST_F(ShellExtTest, InvokeStartsTheProgramOnceWithEveryItem)
{
    CCountingDataObject data({L"C:\\my shows\\main show", L"C:\\"});
    Initialize(&data);
    IContextMenu3* menu = Menu();
    HMENU popup = CreatePopupMenu();
    menu->QueryContextMenu(popup, 0, 1, 10, CMF_NORMAL);
    CMINVOKECOMMANDINFO info = {};
    info.cbSize = sizeof(info);
    info.lpVerb = MAKEINTRESOURCEA(0);
    info.nShow = SW_SHOWMINNOACTIVE;
    EXPECT_EQ(menu->InvokeCommand(&info), S_OK);
    ASSERT_TRUE(
        orvtest::WaitUntil([] { return !ReadStubStarts(Extension().RecordPath()).empty(); }, std::chrono::seconds(20)));
    const std::vector<CStubStart> starts = ReadStubStarts(Extension().RecordPath());
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].commandLine, L"\"" + Extension().ProgramPath() + L"\" \"C:\\my shows\\main show\" \"C:\\\\\"");
    EXPECT_EQ(starts[0].arguments,
              (std::vector<std::wstring>{Extension().ProgramPath(), L"C:\\my shows\\main show", L"C:\\"}));
    EXPECT_EQ(starts[0].showCommand, SW_SHOWMINNOACTIVE);
    DestroyMenu(popup);
    menu->Release();
}

TEST_F(ShellExtTest, InvokeRefusesVerbsAndOtherCommands)
{
    CCountingDataObject data({L"C:\\a"});
    Initialize(&data);
    IContextMenu3* menu = Menu();
    CMINVOKECOMMANDINFO info = {};
    info.cbSize = sizeof(info);
    info.nShow = SW_SHOWNORMAL;
    for (LPCSTR verb : std::vector<LPCSTR>{"open", MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(7)})
    {
        info.lpVerb = verb;
        EXPECT_EQ(menu->InvokeCommand(&info), E_INVALIDARG);
    }
    EXPECT_EQ(menu->InvokeCommand(nullptr), E_INVALIDARG);
    EXPECT_EQ(GetFileAttributesW(Extension().RecordPath().c_str()), INVALID_FILE_ATTRIBUTES) << "something started";
    menu->Release();
}

TEST_F(ShellExtTest, HelpTextIsCutToTheBuffer)
{
    IContextMenu3* menu = Menu();
    wchar_t wide[8];
    wmemset(wide, L'#', 8);
    EXPECT_EQ(menu->GetCommandString(0, GCS_HELPTEXTW, nullptr, reinterpret_cast<CHAR*>(wide), 5), S_OK);
    EXPECT_STREQ(wide, L"Laun");
    EXPECT_EQ(wide[5], L'#');
    char ansi[64];
    EXPECT_EQ(menu->GetCommandString(3, GCS_HELPTEXTA, nullptr, ansi, sizeof(ansi)), S_OK);
    EXPECT_STREQ(ansi, "Launch with VARNEK O&&V Panel");
    EXPECT_EQ(menu->GetCommandString(0, GCS_VERBW, nullptr, ansi, sizeof(ansi)), E_NOTIMPL);
    EXPECT_EQ(menu->GetCommandString(0, GCS_VALIDATEA, nullptr, ansi, sizeof(ansi)), E_NOTIMPL);
    menu->Release();
}

TEST_F(ShellExtTest, MeasuringGivesAtLeastTheCheckMarkHeight)
{
    IContextMenu3* menu = Menu();
    MEASUREITEMSTRUCT measure = {};
    measure.CtlType = ODT_MENU;
    measure.itemWidth = 50;
    LRESULT result = 0;
    EXPECT_EQ(menu->HandleMenuMsg2(WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure), &result), S_OK);
    EXPECT_EQ(result, TRUE);
    EXPECT_EQ(measure.itemWidth, 0u);
    EXPECT_GE(measure.itemHeight, static_cast<UINT>(GetSystemMetrics(SM_CYMENUCHECK)));
    EXPECT_EQ(menu->HandleMenuMsg(WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure)), S_OK);
    menu->Release();
}

TEST_F(ShellExtTest, IconLocationStaysInsideTheBuffer)
{
    IExtractIconW* icon = Query<IExtractIconW>(m_object, IID_IExtractIconW);
    const std::wstring path = Extension().DllPath();
    std::wstring buffer(path.size() + 8, L'#');
    int index = 5;
    UINT flags = 7;
    EXPECT_EQ(icon->GetIconLocation(GIL_DEFAULTICON, &buffer[0], static_cast<UINT>(path.size()), &index, &flags),
              E_FAIL);
    EXPECT_EQ(buffer, std::wstring(path.size() + 8, L'#')) << "a path that does not fit is not written";
    EXPECT_EQ(icon->GetIconLocation(GIL_DEFAULTICON, &buffer[0], static_cast<UINT>(path.size() + 1), &index, &flags),
              S_OK);
    EXPECT_STREQ(buffer.c_str(), path.c_str());
    EXPECT_EQ(buffer[path.size() + 1], L'#');
    EXPECT_EQ(index, 0);
    EXPECT_EQ(flags, 0u);
    EXPECT_EQ(icon->GetIconLocation(GIL_FORSHELL, &buffer[0], 4, &index, &flags), S_OK);
    EXPECT_EQ(flags, static_cast<UINT>(GIL_NOTFILENAME));
    icon->Release();
}

TEST_F(ShellExtTest, ExtractGivesTheIconInTheAskedSizes)
{
    IPersistFile* file = Query<IPersistFile>(m_object, IID_IPersistFile);
    EXPECT_EQ(file->Load(L"C:\\shows\\README", STGM_READ), S_OK);
    EXPECT_EQ(file->Load(L"C:\\shows\\main.darevirudu", STGM_READ), S_OK);
    EXPECT_EQ(file->IsDirty(), E_NOTIMPL);
    file->Release();
    IExtractIconW* extract = Query<IExtractIconW>(m_object, IID_IExtractIconW);
    const struct
    {
        bool large;
        bool small;
        int largeSize;
        int smallSize;
    } cases[] = {{true, true, 48, 16}, {true, false, 256, 0}, {false, true, 0, 32}};
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.largeSize * 1000 + row.smallSize);
        HICON large = nullptr;
        HICON small = nullptr;
        EXPECT_EQ(extract->Extract(L"x.darevirudu", 0, row.large ? &large : nullptr, row.small ? &small : nullptr,
                                   MAKELONG(row.largeSize, row.smallSize)),
                  S_OK);
        for (auto [icon, size] : {std::pair<HICON, int>{large, row.largeSize}, {small, row.smallSize}})
        {
            if (!size)
                continue;
            ICONINFO info = {};
            ASSERT_TRUE(icon && GetIconInfo(icon, &info));
            BITMAP picture = {};
            GetObject(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof(picture), &picture);
            EXPECT_EQ(picture.bmWidth, size);
            DeleteObject(info.hbmColor);
            DeleteObject(info.hbmMask);
            DestroyIcon(icon);
        }
    }
    extract->Release();
}

TEST(ShellResources, IconGroupHoldsNineSizes)
{
    HMODULE module = LoadLibraryExW(orvwintest::BuildPath(ORV_SHELL_DLL).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr);
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(101), MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
    ASSERT_NE(found, nullptr);
    const auto* group = static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
    const WORD count = *reinterpret_cast<const WORD*>(group + 4);
    std::vector<int> sizes;
    for (WORD i = 0; i < count; ++i)
    {
        const BYTE* entry = group + 6 + i * 14;  // GRPICONDIRENTRY
        sizes.push_back(entry[0] == 0 ? 256 : entry[0]);
        EXPECT_EQ(*reinterpret_cast<const WORD*>(entry + 6), 32) << "bits of size " << sizes.back();
    }
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<int>{16, 24, 32, 48, 64, 72, 96, 128, 256}));
    EXPECT_NE(FindResourceW(module, MAKEINTRESOURCEW(2), MAKEINTRESOURCEW(24)), nullptr) << "no manifest";
    FreeLibrary(module);
}

// Run by OldWindowsDrawsTheMenuPictureItself in a copy of this program that Wine presents as Windows XP.
TEST_F(ShellExtTest, OldWindowsMenuPictureIsOwnerDrawn)
{
    if (!GetEnvironmentVariableW(L"ORV_EXPECT_OLD_WINDOWS", nullptr, 0))
        GTEST_SKIP() << "runs only in the copy presented as Windows XP";
    ASSERT_LT(LOBYTE(LOWORD(GetVersion())), 6);
    IContextMenu3* menu = Menu();
    HMENU popup = CreatePopupMenu();
    EXPECT_TRUE(SUCCEEDED(menu->QueryContextMenu(popup, 0, 1, 10, CMF_NORMAL)));
    MENUITEMINFOW item = {};
    item.cbSize = sizeof(item);
    item.fMask = MIIM_BITMAP;
    ASSERT_TRUE(GetMenuItemInfoW(popup, 0, TRUE, &item));
    EXPECT_EQ(item.hbmpItem, HBMMENU_CALLBACK);
    DestroyMenu(popup);
    menu->Release();
}

TEST(ShellExtOnOldWindows, OldWindowsDrawsTheMenuPictureItself)
{
    CScratchFolder folder(L"xp");
    const std::wstring copy = folder.File(L"shell_ext_xp.exe");
    wchar_t self[1024] = L"";
    GetModuleFileNameW(nullptr, self, 1024);
    ASSERT_TRUE(CopyFileW(self, copy.c_str(), FALSE));
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\AppDefaults\\shell_ext_xp.exe", 0, nullptr, 0,
                              KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const wchar_t version[] = L"winxp64";
    RegSetValueExW(key, L"Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(version), sizeof(version));
    RegCloseKey(key);
    SetEnvironmentVariableW(L"ORV_EXPECT_OLD_WINDOWS", L"1");
    const DWORD exitCode =
        RunToEnd(L"\"" + copy + L"\" --gtest_filter=ShellExtTest.OldWindowsMenuPictureIsOwnerDrawn", 60000);
    SetEnvironmentVariableW(L"ORV_EXPECT_OLD_WINDOWS", nullptr);
    EXPECT_EQ(exitCode, 0u);
}
