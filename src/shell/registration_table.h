#pragma once
// What the shell extension writes to and removes from the classes root of the registry: its COM class and the
// context-menu handler keys of directories, XML files and package files.
#include <string>
#include <vector>

// The extension's class identifier as registry text.
extern const wchar_t kShellClsidText[];

struct CRegistryRow
{
    std::wstring key;        // below the classes root
    std::wstring valueName;  // empty: the key's default value
    std::wstring data;       // a string value
};

// The rows registration writes, in their order; modulePath is the server's own file.
std::vector<CRegistryRow> ShellRegistrationRows(const std::wstring& modulePath);

// The keys unregistration deletes, in their order (failures ignored: most of them are usually absent).
std::vector<std::wstring> ShellUnregistrationKeys();

// The three context-menu handler keys. After unregistration each of their ancestors that holds nothing any
// more is deleted too, so that the keys registration created on the way do not stay behind.
std::vector<std::wstring> ShellHandlerKeys();

// The ancestors of a key path below the root, nearest first: "a\b\c" gives "a\b", then "a".
std::vector<std::wstring> AncestorKeys(const std::wstring& key);
