/*
 * Reads and edits the text of a mimeapps.list and quotes a program path for a desktop entry's Exec
 * key, working only on strings. Each edit splits the text into lines, finds the body of the first
 * [Default Applications] section, changes entries there, and joins the lines again with a "\n"
 * after each. Entry values are ";"-separated lists: SplitList and ListWithout take them apart for
 * the removal. The removal also drops the section when nothing is left in it.
 */
#include "platform/file_association_text.h"

#include <vector>

namespace
{
const char kSection[] = "[Default Applications]";

// Strips spaces, tabs and carriage returns at both ends, so lines from CRLF files compare equal: "
// a\r" gives "a". All-blank text gives an empty string.
std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// A final "\n" adds no empty line: "a\nb\n" and "a\nb" both give ["a", "b"], and empty text gives
// no lines.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Every line gets a "\n", so an edited text always ends with one, even when the input did not.
std::string JoinLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

bool IsSectionHeader(const std::string& line)
{
    const std::string trimmed = Trimmed(line);
    return !trimmed.empty() && trimmed[0] == '[';
}

// The key is trimmed before the comparison, so "application/x = v" is an entry of "application/x".
// A line without "=" is never an entry.
bool IsEntryOf(const std::string& line, const std::string& key)
{
    const size_t equals = line.find('=');
    return equals != std::string::npos && Trimmed(line.substr(0, equals)) == key;
}

// Finds the body [first, last) of the first section named like kSection.
bool FindSection(const std::vector<std::string>& lines, size_t& first, size_t& last)
{
    // On success, first is the line after the header and last is the next header or the end, so an
    // empty body has first == last.
    first = 0;
    while (first < lines.size() && Trimmed(lines[first]) != kSection)
        ++first;
    if (first == lines.size())
        return false;
    last = ++first;
    while (last < lines.size() && !IsSectionHeader(lines[last]))
        ++last;
    return true;
}

std::vector<std::string> SplitList(const std::string& value)
{
    std::vector<std::string> items;
    size_t start = 0;
    // The "<=" lets the final item (the one without a ";") be read; empty items are dropped, so
    // "a;;b;" gives ["a", "b"] and "" gives nothing.
    while (start <= value.size())
    {
        size_t end = value.find(';', start);
        if (end == std::string::npos)
            end = value.size();
        const std::string item = Trimmed(value.substr(start, end - start));
        if (!item.empty())
            items.push_back(item);
        start = end + 1;
    }
    return items;
}
// The ";"-separated list without item (each remaining item followed by ";"); found tells whether it was there.
std::string ListWithout(const std::string& value, const std::string& item, bool& found)
{
    std::string others;
    // Every copy of item is removed: "x;ours;y;ours" without "ours" gives "x;y;".
    for (const std::string& entry : SplitList(value))
    {
        if (entry == item)
            found = true;
        else
            others += entry + ";";
    }
    return others;
}

// Drops the first [Default Applications] header when its section holds nothing but blank lines, together with the
// blank lines that separated it from what comes before.
void DropEmptySection(std::vector<std::string>& lines)
{
    size_t first, last;
    if (!FindSection(lines, first, last))
        return;
    for (size_t i = first; i < last; ++i)
    {
        if (!Trimmed(lines[i]).empty())
            return;
    }
    // start begins at the header itself and moves back over blank lines. For example, ["x", "",
    // "[Default Applications]"] has first = last = 3, start goes back to 1, and erasing [1, 3)
    // leaves ["x"].
    size_t start = first - 1;
    while (start > 0 && Trimmed(lines[start - 1]).empty())
        --start;
    lines.erase(lines.begin() + start, lines.begin() + last);
}
}  // namespace

bool GetDefaultApplication(const std::string& text, const std::string& mimeType, std::string& value)
{
    // Only the first matching entry in the first section is read. The value is everything after
    // the first "=", trimmed.
    const std::vector<std::string> lines = SplitLines(text);
    size_t first, last;
    if (!FindSection(lines, first, last))
        return false;
    for (size_t i = first; i < last; ++i)
    {
        if (IsEntryOf(lines[i], mimeType))
        {
            value = Trimmed(lines[i].substr(lines[i].find('=') + 1));
            return true;
        }
    }
    return false;
}

bool QuoteDesktopExecArgument(const std::string& path, std::string& exec)
{
    // The path is rejected before any byte is checked when it is empty or relative.
    if (path.empty() || path[0] != '/')
        return false;
    std::string quoted = "\"";
    for (char c : path)
    {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return false;
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    // Second pass, for the key value rather than the quoting. For example, /opt/a$b becomes
    // "/opt/a\$b" after the first pass and "/opt/a\\$b" after this one, and a "%" becomes "%%".
    std::string value;
    for (char c : quoted)
    {
        if (c == '\\' || c == '%')
            value += c;
        value += c;
    }
    exec = value;
    return true;
}

std::string SetDefaultApplication(const std::string& text, const std::string& mimeType, const std::string& desktopId)
{
    std::vector<std::string> lines = SplitLines(text);
    const std::string entry = mimeType + "=" + desktopId;
    size_t first, last;
    if (!FindSection(lines, first, last))
    {
        // A blank line goes before the new header only when the text does not already end in one.
        if (!lines.empty() && !Trimmed(lines.back()).empty())
            lines.push_back(std::string());
        lines.push_back(kSection);
        lines.push_back(entry);
        return JoinLines(lines);
    }
    bool written = false;
    // The first entry for the type is rewritten in place. Each later entry is erased, and last
    // shrinks with it so that the loop stays inside the section.
    for (size_t i = first; i < last;)
    {
        if (!IsEntryOf(lines[i], mimeType))
            ++i;
        else if (written)
        {
            lines.erase(lines.begin() + i);  // a second entry for the type would contradict the first
            --last;
        }
        else
        {
            lines[i++] = entry;
            written = true;
        }
    }
    if (!written)
    {
        // The new entry goes above the section's trailing blank lines, so the blank line before
        // the next header stays where it is. For example, with the body ["a=b", ""], the entry is
        // inserted at first + 1.
        size_t at = last;
        while (at > first && Trimmed(lines[at - 1]).empty())
            --at;
        lines.insert(lines.begin() + at, entry);
    }
    return JoinLines(lines);
}

std::string RemoveDefaultApplication(const std::string& text, const std::string& mimeType, const std::string& desktopId)
{
    bool inSection = false;
    bool changed = false;
    std::vector<std::string> kept;
    for (const std::string& line : SplitLines(text))
    {
        // Every header resets inSection, so entries are searched in each section with this name,
        // not only in the first one.
        if (IsSectionHeader(line))
            inSection = Trimmed(line) == kSection;
        if (!inSection || !IsEntryOf(line, mimeType))
        {
            kept.push_back(line);
            continue;
        }
        bool ours = false;
        const std::string others = ListWithout(line.substr(line.find('=') + 1), desktopId, ours);
        if (!ours)
        {
            kept.push_back(line);
            continue;
        }
        changed = true;
        // The rewritten line takes the form "type=rest;" without its spacing. When nothing else is
        // left, the line is dropped.
        if (!others.empty())
            kept.push_back(mimeType + "=" + others);
    }
    // Returning the input itself keeps the bytes the same, including a missing final newline.
    if (!changed)
        return text;
    DropEmptySection(kept);
    return JoinLines(kept);
}
