/*
 * Writes and removes the extension's registry entries under the classes root. Registration first
 * unregisters, then writes each row from the registration table in order. Unregistration deletes
 * the listed keys, ignoring failures, then walks up from each handler key and deletes ancestors
 * left with no values or sub-keys.
 */
#include "shell/shell_registration.h"

#include <string>

#include "shell/registration_table.h"
#include "shell/shell_module.h"

namespace
{
bool WriteRow(const CRegistryRow& row)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CLASSES_ROOT, row.key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return false;
    const auto* data = reinterpret_cast<const BYTE*>(row.data.c_str());
    // The size counts the terminator. "Apartment" gives (9 + 1) × 2 = 20 bytes.
    const DWORD bytes = static_cast<DWORD>((row.data.size() + 1) * sizeof(wchar_t));
    const LSTATUS status =
        RegSetValueExW(key, row.valueName.empty() ? nullptr : row.valueName.c_str(), 0, REG_SZ, data, bytes);
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

enum class EKeyState
{
    Absent,
    Empty,
    Holding,  // a value (the default one included) or a sub-key
};

EKeyState KeyState(const std::wstring& name)
{
    HKEY key = nullptr;
    // A key that cannot be opened for reading is treated as absent.
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, name.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return EKeyState::Absent;
    DWORD subKeys = 0;
    DWORD values = 0;
    const LSTATUS status = RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values,
                                            nullptr, nullptr, nullptr, nullptr);
    RegCloseKey(key);
    // If the query fails the key counts as holding something, so it is never deleted.
    return status == ERROR_SUCCESS && subKeys == 0 && values == 0 ? EKeyState::Empty : EKeyState::Holding;
}

// Registration creates the path to each handler key; what is left empty of it now goes too, nearest first. An
// ancestor already gone (the listed deletions remove some) is passed over.
void DeleteEmptiedAncestors(const std::wstring& handlerKey)
{
    for (const std::wstring& ancestor : AncestorKeys(handlerKey))
    {
        const EKeyState state = KeyState(ancestor);
        // A holding ancestor ends the walk, because the keys above it cannot become empty through
        // this deletion.
        if (state == EKeyState::Holding)
            return;
        if (state == EKeyState::Empty && RegDeleteKeyW(HKEY_CLASSES_ROOT, ancestor.c_str()) != ERROR_SUCCESS)
            return;
    }
}
}  // namespace

HRESULT RegisterShellExtension()
{
    // Old entries are removed first so the rows below start from a clean layout.
    UnregisterShellExtension();
    const std::wstring modulePath = ModuleFilePath(ShellModuleHandle());
    if (modulePath.empty())
        return E_FAIL;
    // Writing stops at the first failing row, and rows already written stay in place.
    for (const CRegistryRow& row : ShellRegistrationRows(modulePath))
    {
        if (!WriteRow(row))
            return E_FAIL;
    }
    return S_OK;
}

HRESULT UnregisterShellExtension()
{
    for (const std::wstring& key : ShellUnregistrationKeys())
        RegDeleteKeyW(HKEY_CLASSES_ROOT, key.c_str());
    for (const std::wstring& key : ShellHandlerKeys())
        DeleteEmptiedAncestors(key);
    return S_OK;
}
