#pragma once
// The texts the shell extension builds to start the panel program: its command line, the parameters of an
// elevated start, and the messages that report a failed start. Pure functions, the same on every platform.
#include <string>
#include <vector>

// Title and texts of the extension's message boxes.
extern const wchar_t kLaunchMessageTitle[];
extern const wchar_t kLaunchOutOfMemoryText[];

// One argument in double quotes. Backslashes that end the item are doubled: a drive ("C:\") would otherwise
// end in \" and the quote would be read as part of the argument, merging it with the next one.
std::wstring QuoteArgument(const std::wstring& item);

// "program" "item 1" "item 2" ...: the program path and every item quoted, in selection order.
std::wstring BuildPanelCommandLine(const std::wstring& programPath, const std::vector<std::wstring>& items);

// "item 1" "item 2" ...: the parameters of an elevated start, which names the program separately.
std::wstring BuildElevatedParameters(const std::vector<std::wstring>& items);

// The message after a failed CreateProcessW (system error code) or a failed elevated start (the shell's result).
std::wstring CreateProcessErrorText(unsigned long errorCode, const std::wstring& commandLine);
std::wstring ShellExecuteErrorText(long long shellResult, const std::wstring& commandLine);

// Copies text into buffer of size characters, cut to fit, always terminated (nothing when size is 0).
template <typename Char>
void CopyTruncated(const std::basic_string<Char>& text, Char* buffer, unsigned size)
{
    if (size == 0)
        return;
    const size_t count = text.size() < size - 1 ? text.size() : size - 1;
    text.copy(buffer, count);
    buffer[count] = Char();
}
