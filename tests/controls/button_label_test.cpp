/*
 * Checks SplitButtonLabel: both the escaped backslash-n and a real newline break a line, a
 * trailing break adds no empty line while leading or doubled ones do, empty text gives no lines,
 * and a lone backslash stays text.
 */
#include "controls/button_label.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace
{
std::vector<std::string> Lines(const wxString& text)
{
    std::vector<std::string> lines;
    for (const wxString& line : SplitButtonLabel(text))
        lines.push_back(std::string(line.utf8_str()));
    return lines;
}

struct Case
{
    const char* text;
    std::vector<std::string> lines;
};

TEST(ButtonLabel, EscapedAndRealBreaksSplitTheLines)
{
    const Case cases[] = {
        {"", {}},
        {"ON AIR", {"ON AIR"}},
        {"ON\\nAIR", {"ON", "AIR"}},
        {"ON\nAIR", {"ON", "AIR"}},
        {"ON\\n\\nAIR", {"ON", "", "AIR"}},
        {"ON AIR\\n", {"ON AIR"}},
        {"\\nAIR", {"", "AIR"}},
        {"back\\slash", {"back\\slash"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Lines(wxString::FromUTF8(c.text)), c.lines) << c.text;
}
}  // namespace
