// The package file type's per-user keys, written and deleted with the registry calls.
#include "platform/file_type_registry.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace
{
// The per-user classes key below HKEY_CURRENT_USER, under which the file type keys are written.
const wchar_t kClasses[] = L"Software\\Classes";

// The default value of a key below HKEY_CURRENT_USER; "<absent>" when the key or value is missing.
std::wstring DefaultValue(const std::wstring& key)
{
    // RRF_RT_REG_SZ accepts only string values. bytes goes in as the buffer size of 1024 wide
    // characters and comes back as the size read.
    wchar_t data[1024] = L"";
    DWORD bytes = sizeof(data);
    if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, data, &bytes) != ERROR_SUCCESS)
        return L"<absent>";
    return data;
}

bool KeyExists(const std::wstring& key)
{
    // The key is opened for reading only, and the handle is closed right away.
    HKEY handle = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS)
        return false;
    RegCloseKey(handle);
    return true;
}

// Checks the four written defaults: extension to type name, the type's description, the icon as
// the quoted program with index 0, and the open command as the quoted program followed by quoted
// %1.
void ExpectRegisteredFor(const std::wstring& exe)
{
    const std::wstring type = std::wstring(kClasses) + L"\\dareviruduFile";
    EXPECT_EQ(DefaultValue(std::wstring(kClasses) + L"\\.darevirudu"), L"dareviruduFile");
    EXPECT_EQ(DefaultValue(type), L"VARNEK Orvanta Panel File");
    EXPECT_EQ(DefaultValue(type + L"\\DefaultIcon"), L"\"" + exe + L"\",0");
    EXPECT_EQ(DefaultValue(type + L"\\shell\\open\\command"), L"\"" + exe + L"\" \"%1\"");
}

class FileTypeRegistryTest : public testing::Test
{
protected:
    // Deleting before and after each test means every test starts and ends with no keys, even when
    // an earlier test failed partway.
    void SetUp() override { DeleteFileTypeKeys(); }
    void TearDown() override { DeleteFileTypeKeys(); }
};
}  // namespace

TEST_F(FileTypeRegistryTest, WritesTheFourKeysAgainAndForAMovedProgram)
{
    const std::wstring first = L"C:\\Apps\\varnekorvpanel.exe";
    // An empty failure list means every key was written. Writing again, or for another path,
    // overwrites the values.
    EXPECT_TRUE(WriteFileTypeKeys(first).empty());
    ExpectRegisteredFor(first);
    EXPECT_TRUE(WriteFileTypeKeys(first).empty());
    ExpectRegisteredFor(first);
    const std::wstring moved = L"D:\\Other place\\varnekorvpanel.exe";
    EXPECT_TRUE(WriteFileTypeKeys(moved).empty());
    ExpectRegisteredFor(moved);
}

TEST_F(FileTypeRegistryTest, KeepsForeignSubKeysOnRegisteringAndRemovesEverythingOnUnregistering)
{
    // The shell\edit\command subkey is not one of the written keys, so registering must leave it
    // in place.
    const std::wstring foreign = std::wstring(kClasses) + L"\\dareviruduFile\\shell\\edit\\command";
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, foreign.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_TRUE(WriteFileTypeKeys(L"C:\\Apps\\varnekorvpanel.exe").empty());
    EXPECT_TRUE(KeyExists(foreign));
    // Unregistering removes the whole type key, including the foreign subkey, but keeps
    // Software\Classes itself.
    EXPECT_TRUE(DeleteFileTypeKeys().empty());
    EXPECT_FALSE(KeyExists(std::wstring(kClasses) + L"\\.darevirudu"));
    EXPECT_FALSE(KeyExists(std::wstring(kClasses) + L"\\dareviruduFile"));
    EXPECT_TRUE(KeyExists(kClasses));
}

TEST_F(FileTypeRegistryTest, UnregisteringWhenNothingIsRegisteredReportsNothing)
{
    // Deleting keys that are already absent reports no failure.
    EXPECT_TRUE(DeleteFileTypeKeys().empty());
    EXPECT_TRUE(DeleteFileTypeKeys().empty());
}

TEST_F(FileTypeRegistryTest, FailuresComeBackInOrderAndTheRestIsStillWritten)
{
    // A key name component longer than the registry allows: every key fails, each is still tried.
    const std::wstring tooLong = L"Software\\" + std::wstring(300, L'x');
    // The second argument replaces the classes root, so every key lands under the too-long name.
    const auto failures = WriteFileTypeKeys(L"C:\\A\\varnekorvpanel.exe", tooLong);
    // Six failures come back. The first is creating the extension key and the last concerns the
    // open command key, in the order the keys are written.
    ASSERT_EQ(failures.size(), 6u);
    EXPECT_EQ(failures[0].action, CFileTypeRegistryFailure::EAction::CreateKey);
    EXPECT_EQ(failures[0].key, tooLong + L"\\.darevirudu");
    EXPECT_EQ(failures[5].key, tooLong + L"\\dareviruduFile\\shell\\open\\command");
}
