/*
 * Builds, writes and deletes the per-user registry keys that associate the extension with the
 * program, below classesKey in HKEY_CURRENT_USER. The writing and deleting functions try every key
 * even after one fails. They collect each failed call with its key and status, and both notify the
 * shell when they finish.
 */
#include "platform/file_type_registry.h"

#include <windows.h>

#include <shlobj.h>

const wchar_t kUserClassesKey[] = L"Software\\Classes";

namespace
{
const wchar_t kExtension[] = L"darevirudu";

using CFailures = std::vector<CFileTypeRegistryFailure>;
using EAction = CFileTypeRegistryFailure::EAction;

std::wstring ExtensionKey(const std::wstring& classesKey)
{
    // With the default classesKey, this gives "Software\Classes\.darevirudu".
    return classesKey + L"\\." + kExtension;
}

std::wstring TypeName()
{
    return std::wstring(kExtension) + L"File";
}

std::wstring TypeKey(const std::wstring& classesKey)
{
    return classesKey + L"\\" + TypeName();
}

// Opens (creating when missing) the key and, when value is given, sets its default value. A failure is added to
// failures; the key (null when it could not be created) is the caller's to close.
HKEY CreateKey(const std::wstring& name, const std::wstring* value, CFailures& failures)
{
    HKEY key = nullptr;
    // The key is opened with KEY_WRITE only, which is enough for setting values.
    LSTATUS status = RegCreateKeyExW(HKEY_CURRENT_USER, name.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
    if (status != ERROR_SUCCESS)
    {
        failures.push_back({EAction::CreateKey, name, status});
        return nullptr;
    }
    if (value)
    {
        const auto* data = reinterpret_cast<const BYTE*>(value->c_str());
        // The size is in bytes and includes the terminating null character: a value of 14
        // characters gives 15 * 2 = 30 bytes.
        const DWORD bytes = static_cast<DWORD>((value->size() + 1) * sizeof(wchar_t));
        status = RegSetValueExW(key, nullptr, 0, REG_SZ, data, bytes);
        if (status != ERROR_SUCCESS)
            failures.push_back({EAction::SetValue, name, status});
    }
    return key;
}

void WriteKey(const std::wstring& name, const std::wstring* value, CFailures& failures)
{
    HKEY key = CreateKey(name, value, failures);
    if (key)
        RegCloseKey(key);
}

void DeleteTree(const std::wstring& name, CFailures& failures)
{
    const LSTATUS status = RegDeleteTreeW(HKEY_CURRENT_USER, name.c_str());
    // ERROR_FILE_NOT_FOUND means the key was already absent, so it is not reported.
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND)
        failures.push_back({EAction::DeleteKey, name, status});
    else if (status == ERROR_SUCCESS)
        RegDeleteKeyW(HKEY_CURRENT_USER, name.c_str());  // RegDeleteTreeW empties the key but leaves it
}

void NotifyShell()
{
    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
}
}  // namespace

std::vector<CFileTypeRegistryFailure> WriteFileTypeKeys(const std::wstring& exePath, const std::wstring& classesKey)
{
    CFailures failures;
    // The quotes keep a path with spaces as one argument. The command gets ' "%1"', where the
    // shell puts the opened file's path, and the icon gets ",0", which selects the first icon in
    // the program.
    const std::wstring quotedExe = L"\"" + exePath + L"\"";
    const std::wstring typeName = TypeName();
    const std::wstring description = L"VARNEK Orvanta Panel File";
    const std::wstring icon = quotedExe + L",0";
    const std::wstring command = quotedExe + L" \"%1\"";
    const std::wstring typeKey = TypeKey(classesKey);
    WriteKey(ExtensionKey(classesKey), &typeName, failures);
    WriteKey(typeKey, &description, failures);
    WriteKey(typeKey + L"\\DefaultIcon", &icon, failures);
    // These two keys get no default value: they are only created.
    WriteKey(typeKey + L"\\shell", nullptr, failures);
    WriteKey(typeKey + L"\\shell\\open", nullptr, failures);
    WriteKey(typeKey + L"\\shell\\open\\command", &command, failures);
    NotifyShell();
    return failures;
}

std::vector<CFileTypeRegistryFailure> DeleteFileTypeKeys(const std::wstring& classesKey)
{
    CFailures failures;
    DeleteTree(ExtensionKey(classesKey), failures);
    DeleteTree(TypeKey(classesKey), failures);
    NotifyShell();
    return failures;
}
