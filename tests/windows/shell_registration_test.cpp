// regsvr32 on the extension DLL in a folder whose name holds a space: what it writes below HKEY_CLASSES_ROOT,
// and that unregistration puts every touched subtree back as it was, a foreign handler included.
#include <windows.h>

#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "windows/win_test_support.h"

using namespace orvwintest;

namespace
{
// One entry of a dump: a key (value name "<key>") or one of its values with its data.
using CEntry = std::tuple<std::wstring, std::wstring, std::wstring>;
using CDump = std::set<CEntry>;

const wchar_t kClsidKey[] = L"CLSID\\{3f9b2d71-8c4e-4a06-b5d2-7e1a9c3f0b58}";
const wchar_t kForeignKey[] = L"Directory\\shellex\\ContextMenuHandlers\\Foreign";

void DumpKey(const std::wstring& path, CDump& dump)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return;
    dump.insert({path, L"<key>", L""});
    for (DWORD i = 0;; ++i)
    {
        wchar_t name[512];
        DWORD nameLength = 512;
        wchar_t data[2048] = L"";
        DWORD dataBytes = sizeof(data) - sizeof(wchar_t);
        DWORD type = 0;
        if (RegEnumValueW(key, i, name, &nameLength, nullptr, &type, reinterpret_cast<BYTE*>(data), &dataBytes) !=
            ERROR_SUCCESS)
            break;
        dump.insert({path, name, type == REG_SZ ? data : L"<type " + std::to_wstring(type) + L">"});
    }
    std::vector<std::wstring> children;
    for (DWORD i = 0;; ++i)
    {
        wchar_t name[512];
        DWORD nameLength = 512;
        if (RegEnumKeyExW(key, i, name, &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        children.push_back(name);
    }
    RegCloseKey(key);
    for (const std::wstring& child : children)
        DumpKey(path + L"\\" + child, dump);
}

CDump DumpTouchedSubtrees()
{
    CDump dump;
    for (const wchar_t* root : {kClsidKey, L"Directory", L"xmlfile", L"dareviruduFile"})
        DumpKey(root, dump);
    return dump;
}

// Values (not keys) that are in after and not in before.
std::set<CEntry> AddedValues(const CDump& before, const CDump& after)
{
    std::set<CEntry> added;
    for (const CEntry& entry : after)
    {
        if (std::get<1>(entry) != L"<key>" && !before.count(entry))
            added.insert(entry);
    }
    return added;
}

void SetForeignHandler(bool present)
{
    if (!present)
    {
        RegDeleteKeyW(HKEY_CLASSES_ROOT, kForeignKey);
        return;
    }
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, kForeignKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const wchar_t clsid[] = L"{00000000-1111-2222-3333-444444444444}";
    RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(clsid), sizeof(clsid));
    RegCloseKey(key);
}
}  // namespace

TEST(ShellRegistration, RegsvrWritesSixValuesAndUnregisterRestoresEverySubtree)
{
    CScratchFolder folder(L"regsvr");
    const std::wstring dll = folder.File(L"varnekorvpanelshell.dll");
    ASSERT_TRUE(CopyFileW(BuildPath(ORV_SHELL_DLL).c_str(), dll.c_str(), FALSE));
    SetForeignHandler(true);
    const CDump before = DumpTouchedSubtrees();

    EXPECT_EQ(RunToEnd(L"regsvr32.exe /s \"" + dll + L"\""), 0u);
    const CDump registered = DumpTouchedSubtrees();
    const std::wstring clsid = L"{3f9b2d71-8c4e-4a06-b5d2-7e1a9c3f0b58}";
    const std::wstring handler = L"\\shellex\\ContextMenuHandlers\\VARNEKO&VPanel";
    const std::set<CEntry> expected = {
        {kClsidKey, L"", L"VARNEK O&V Panel"},
        {std::wstring(kClsidKey) + L"\\InprocServer32", L"", dll},
        {std::wstring(kClsidKey) + L"\\InprocServer32", L"ThreadingModel", L"Apartment"},
        {L"Directory" + handler, L"", clsid},
        {L"dareviruduFile" + handler, L"", clsid},
        {L"xmlfile" + handler, L"", clsid},
    };
    EXPECT_EQ(AddedValues(before, registered), expected);
    for (const CEntry& entry : before)
        EXPECT_TRUE(registered.count(entry)) << "registration removed " << testing::PrintToString(std::get<0>(entry));

    EXPECT_EQ(RunToEnd(L"regsvr32.exe /s \"" + dll + L"\""), 0u);
    EXPECT_EQ(DumpTouchedSubtrees(), registered) << "a second registration changed something";

    EXPECT_EQ(RunToEnd(L"regsvr32.exe /s /u \"" + dll + L"\""), 0u);
    EXPECT_EQ(DumpTouchedSubtrees(), before) << "unregistration left or removed something";
    SetForeignHandler(false);
}
