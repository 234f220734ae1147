/*
 * Pins the registry rows that register and unregister the shell extension. These are the class key
 * with its display name, the in-process server with the module path and Apartment threading, and
 * context-menu handler keys for directories and two file types. The order of keys deleted on
 * unregistration is also pinned, along with how AncestorKeys walks up a key path.
 */
#include "shell/registration_table.h"

#include <gtest/gtest.h>

TEST(ShellRegistration, RowsInOrderWithModulePath)
{
    // The class ID appears both as the key name under CLSID and as the data of each handler key.
    const std::wstring clsid = L"{3f9b2d71-8c4e-4a06-b5d2-7e1a9c3f0b58}";
    const auto rows = ShellRegistrationRows(L"C:\\Program Files\\V\\varnekorvpanelshell.dll");
    const std::vector<std::vector<std::wstring>> expected = {
        {L"CLSID\\" + clsid, L"", L"VARNEK O&V Panel"},
        {L"CLSID\\" + clsid + L"\\InprocServer32", L"", L"C:\\Program Files\\V\\varnekorvpanelshell.dll"},
        {L"CLSID\\" + clsid + L"\\InprocServer32", L"ThreadingModel", L"Apartment"},
        {L"Directory\\shellex\\ContextMenuHandlers\\VARNEKO&VPanel", L"", clsid},
        {L"dareviruduFile\\shellex\\ContextMenuHandlers\\VARNEKO&VPanel", L"", clsid},
        {L"xmlfile\\shellex\\ContextMenuHandlers\\VARNEKO&VPanel", L"", clsid},
    };
    // The row count is asserted first, so the loop below never indexes past either vector.
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ((std::vector<std::wstring>{rows[i].key, rows[i].valueName, rows[i].data}), expected[i]) << i;
}

TEST(ShellRegistration, UnregistrationDeletesLeavesBeforeTheirParents)
{
    const std::wstring clsid = L"CLSID\\{3f9b2d71-8c4e-4a06-b5d2-7e1a9c3f0b58}";
    // The list holds repeated keys, so the exact sequence is checked, not a set. InprocServer32
    // comes before the CLSID key that contains it.
    const std::vector<std::wstring> expected = {
        L"dareviruduFile\\shellex\\ContextMenuHandlers\\VARNEKO&VPanel",
        L"dareviruduFile\\shellex\\ContextMenuHandlers",
        L"dareviruduFile\\shellex",
        L"Directory\\shellex\\ContextMenuHandlers\\VARNEKO&VPanel",
        L"xmlfile\\shellex\\ContextMenuHandlers\\VARNEKO&VPanel",
        L"Directory\\shellex\\ContextMenuHandlers\\VARNEKO&VPanel",
        L"dareviruduFile\\shellex\\ContextMenuHandlers\\VARNEKO&VPanel",
        L"xmlfile\\shellex\\ContextMenuHandlers\\VARNEKO&VPanel",
        L"dareviruduFile\\shellex\\IconHandler",
        L"dareviruduFile\\shellex",
        clsid + L"\\InprocServer32",
        clsid,
    };
    EXPECT_EQ(ShellUnregistrationKeys(), expected);
}

TEST(ShellRegistration, AncestorsNearestFirst)
{
    // Parents are found by cutting at each backslash, nearest first and excluding the key itself.
    // A key with no backslash, or an empty one, has no ancestors.
    EXPECT_EQ(AncestorKeys(L"xmlfile\\shellex\\ContextMenuHandlers\\VARNEKO&VPanel"),
              (std::vector<std::wstring>{L"xmlfile\\shellex\\ContextMenuHandlers", L"xmlfile\\shellex", L"xmlfile"}));
    EXPECT_TRUE(AncestorKeys(L"xmlfile").empty());
    EXPECT_TRUE(AncestorKeys(L"").empty());
}
