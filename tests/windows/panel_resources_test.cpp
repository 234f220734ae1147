// The panel program's resources (varnekorvpanel.rc, linked into this test program): its version strings and its
// first icon group, which the package file type's "exe,0" names.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
std::wstring VersionString(const std::vector<BYTE>& block, const wchar_t* name)
{
    wchar_t* value = nullptr;
    UINT length = 0;
    const std::wstring path = std::wstring(L"\\StringFileInfo\\040904b0\\") + name;
    if (!VerQueryValueW(block.data(), path.c_str(), reinterpret_cast<void**>(&value), &length) || !value)
        return L"<absent>";
    return value;
}

BOOL CALLBACK KeepFirstName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR found)
{
    *reinterpret_cast<std::wstring*>(found) = IS_INTRESOURCE(name) ? L"#" : name;
    return FALSE;
}
}  // namespace

TEST(PanelResources, VersionInformation)
{
    wchar_t self[1024] = L"";
    GetModuleFileNameW(nullptr, self, 1024);
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(self, &ignored);
    ASSERT_GT(size, 0u);
    std::vector<BYTE> block(size);
    ASSERT_TRUE(GetFileVersionInfoW(self, 0, size, block.data()));
    EXPECT_EQ(VersionString(block, L"CompanyName"), L"VARNEK");
    EXPECT_EQ(VersionString(block, L"FileDescription"), L"VARNEK Orvanta Panel");
    EXPECT_EQ(VersionString(block, L"FileVersion"), L"1.2.0.1");
    EXPECT_EQ(VersionString(block, L"ProductVersion"), L"1.2");
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(2, 1));
    EXPECT_EQ(fixed->dwFileVersionLS, MAKELONG(1, 0));
}

TEST(PanelResources, FirstIconGroupIsThePanelIconInNineSizes)
{
    std::wstring first;
    EnumResourceNamesW(nullptr, MAKEINTRESOURCEW(14), KeepFirstName, reinterpret_cast<LONG_PTR>(&first));
    EXPECT_EQ(first, L"ID_PANEL_ICON");
    HRSRC found = FindResourceW(nullptr, L"ID_PANEL_ICON", MAKEINTRESOURCEW(14));
    ASSERT_NE(found, nullptr);
    const auto* group = static_cast<const BYTE*>(LockResource(LoadResource(nullptr, found)));
    std::vector<int> sizes;
    for (WORD i = 0; i < *reinterpret_cast<const WORD*>(group + 4); ++i)
        sizes.push_back(group[6 + i * 14] == 0 ? 256 : group[6 + i * 14]);
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<int>{16, 24, 32, 48, 64, 72, 96, 128, 256}));
    HICON icon = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), L"ID_PANEL_ICON", IMAGE_ICON, 48, 48, 0));
    EXPECT_NE(icon, nullptr);
    DestroyIcon(icon);
}
