/*
 * Builds the registry layout of the extension as plain data: the rows that registration writes and
 * the keys that unregistration deletes, all relative to the classes root. Handler key paths are
 * built from one shared tail, so that registration, deletion and the cleanup of emptied ancestors
 * all name the same keys.
 */
#include "shell/registration_table.h"

const wchar_t kShellClsidText[] = L"{3f9b2d71-8c4e-4a06-b5d2-7e1a9c3f0b58}";

namespace
{
const wchar_t kHandlerTail[] = L"\\shellex\\ContextMenuHandlers\\VARNEKO&VPanel";

std::wstring ClassKey()
{
    return std::wstring(L"CLSID\\") + kShellClsidText;
}

std::wstring ServerKey()
{
    return ClassKey() + L"\\InprocServer32";
}

std::wstring HandlerKey(const wchar_t* type)
{
    return type + std::wstring(kHandlerTail);
}
}  // namespace

std::vector<CRegistryRow> ShellRegistrationRows(const std::wstring& modulePath)
{
    // The class key comes before its server sub-key, and every handler's default value names the
    // class by the same text as the class key.
    return {
        {ClassKey(), L"", L"VARNEK O&V Panel"},
        {ServerKey(), L"", modulePath},
        {ServerKey(), L"ThreadingModel", L"Apartment"},
        {HandlerKey(L"Directory"), L"", kShellClsidText},
        {HandlerKey(L"dareviruduFile"), L"", kShellClsidText},
        {HandlerKey(L"xmlfile"), L"", kShellClsidText},
    };
}

std::vector<std::wstring> ShellUnregistrationKeys()
{
    // Children are listed before their parents because a key that still has sub-keys is not
    // deleted; for package files, the handler goes first, then ContextMenuHandlers, then shellex.
    std::vector<std::wstring> keys = {
        HandlerKey(L"dareviruduFile"), L"dareviruduFile\\shellex\\ContextMenuHandlers",
        L"dareviruduFile\\shellex",    HandlerKey(L"Directory"),
        HandlerKey(L"xmlfile"),
    };
    // These handler keys repeat ones already listed. Deleting a key that is already gone only
    // fails, and those failures are ignored.
    for (const std::wstring& key : ShellHandlerKeys())
        keys.push_back(key);
    keys.push_back(L"dareviruduFile\\shellex\\IconHandler");
    keys.push_back(L"dareviruduFile\\shellex");
    // InprocServer32 is deleted before its class key for the same child-first reason.
    keys.push_back(ServerKey());
    keys.push_back(ClassKey());
    return keys;
}

std::vector<std::wstring> ShellHandlerKeys()
{
    return {HandlerKey(L"Directory"), HandlerKey(L"dareviruduFile"), HandlerKey(L"xmlfile")};
}

std::vector<std::wstring> AncestorKeys(const std::wstring& key)
{
    std::vector<std::wstring> ancestors;
    // "a\b\c" finds the last separator at 3 and yields "a\b", then yields "a", then stops when no
    // separator is left. A separator at position 0 also ends the walk, so the empty root is never
    // returned.
    size_t end = key.rfind(L'\\');
    while (end != std::wstring::npos && end > 0)
    {
        ancestors.push_back(key.substr(0, end));
        end = key.rfind(L'\\', end - 1);
    }
    return ancestors;
}
