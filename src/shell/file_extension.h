#pragma once
// The extension of a file name as the icon handler keeps it: after the last dot of the last path component,
// without the dot, at most 25 characters, upper-cased (ASCII letters). Empty when the name has no dot.
#include <string>

constexpr size_t kMaxKeptExtension = 25;

std::wstring KeptFileExtension(const std::wstring& fileName);
