#include "shell/file_extension.h"

std::wstring KeptFileExtension(const std::wstring& fileName)
{
    const size_t dot = fileName.rfind(L'.');
    const size_t separator = fileName.find_last_of(L"\\/");
    // A dot of a folder name ("C:\a.b\file") is not the file's extension.
    if (dot == std::wstring::npos || (separator != std::wstring::npos && separator > dot))
        return std::wstring();
    std::wstring extension = fileName.substr(dot + 1, kMaxKeptExtension);
    for (wchar_t& c : extension)
    {
        if (c >= L'a' && c <= L'z')
            c = static_cast<wchar_t>(c - L'a' + L'A');
    }
    return extension;
}
