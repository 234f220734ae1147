/*
 * Builds the panel command line, the elevated-start parameters and the failure messages, quoting
 * every argument through QuoteArgument.
 */
#include "shell/launch_command.h"

const wchar_t kLaunchMessageTitle[] = L"VARNEK O&V Panel Extension: Error";
const wchar_t kLaunchOutOfMemoryText[] = L"Insufficient memory available.";

std::wstring QuoteArgument(const std::wstring& item)
{
    size_t trailing = 0;
    while (trailing < item.size() && item[item.size() - 1 - trailing] == L'\\')
        ++trailing;
    std::wstring quoted;
    quoted.reserve(item.size() + trailing + 2);
    quoted += L'"';
    quoted += item;
    quoted.append(trailing, L'\\');
    quoted += L'"';
    return quoted;
}

std::wstring BuildPanelCommandLine(const std::wstring& programPath, const std::vector<std::wstring>& items)
{
    std::wstring line = QuoteArgument(programPath);
    for (const std::wstring& item : items)
        line += L' ' + QuoteArgument(item);
    return line;
}

std::wstring BuildElevatedParameters(const std::vector<std::wstring>& items)
{
    std::wstring parameters;
    for (const std::wstring& item : items)
    {
        // A space goes only between items, so an empty list gives an empty string.
        if (!parameters.empty())
            parameters += L' ';
        parameters += QuoteArgument(item);
    }
    return parameters;
}

std::wstring CreateProcessErrorText(unsigned long errorCode, const std::wstring& commandLine)
{
    // The system error code is a DWORD shown as a signed number, as the message has always shown it.
    return L"Error in CreateProcess (" + std::to_wstring(static_cast<int>(errorCode)) +
           L"): Is this command correct?\r\n" + commandLine;
}

std::wstring ShellExecuteErrorText(long long shellResult, const std::wstring& commandLine)
{
    // Both messages put the full command line after a CRLF, e.g. ShellExecute failed (2): Is this
    // command correct?, then the line.
    return L"ShellExecute failed (" + std::to_wstring(static_cast<int>(shellResult)) +
           L"): Is this command correct?\r\n" + commandLine;
}
