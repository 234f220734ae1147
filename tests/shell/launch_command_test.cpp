/*
 * Tests the text helpers used to start the panel. They quote the program and each selected item in
 * selection order, build error texts that carry a numeric code and the complete command line, and
 * copy a char string into a bounded buffer.
 */
#include "shell/launch_command.h"

#include <gtest/gtest.h>

TEST(PanelCommandLine, QuotesProgramAndEveryItemInSelectionOrder)
{
    const struct
    {
        std::vector<std::wstring> items;
        const wchar_t* line;
        const wchar_t* elevated;
    } cases[] = {
        {{}, LR"("C:\P\varnekorvpanel.exe")", L""},
        {{L"C:\\My Projects\\show"},
         LR"("C:\P\varnekorvpanel.exe" "C:\My Projects\show")",
         LR"("C:\My Projects\show")"},
        {{L"D:\\b", L"C:\\a.xml"}, LR"("C:\P\varnekorvpanel.exe" "D:\b" "C:\a.xml")", LR"("D:\b" "C:\a.xml")"},
        // A drive ends in a backslash: doubled, so that the closing quote stays a quote.
        {{L"C:\\", L"D:\\x"}, LR"("C:\P\varnekorvpanel.exe" "C:\\" "D:\x")", LR"("C:\\" "D:\x")"},
        {{L"\\\\server\\share\\\\"}, LR"("C:\P\varnekorvpanel.exe" "\\server\share\\\\")", LR"("\\server\share\\\\")"},
    };
    // Only backslashes that run up to a closing quote are doubled. The UNC prefix keeps its two,
    // while the two trailing ones become four.
    for (const auto& row : cases)
    {
        SCOPED_TRACE(testing::PrintToString(row.line));
        EXPECT_EQ(BuildPanelCommandLine(L"C:\\P\\varnekorvpanel.exe", row.items), row.line);
        // The elevated parameters are the same quoted items without the program, and empty text
        // when nothing is selected.
        EXPECT_EQ(BuildElevatedParameters(row.items), row.elevated);
    }
}

TEST(PanelCommandLine, ErrorTextsCarryCodeAndWholeCommandLine)
{
    // With over 3000 characters, the line checks that the error text keeps it uncut after the
    // CRLF.
    const std::wstring line = L"\"C:\\P\\varnekorvpanel.exe\" \"" + std::wstring(3000, L'x') + L"\"";
    EXPECT_EQ(CreateProcessErrorText(2, line), L"Error in CreateProcess (2): Is this command correct?\r\n" + line);
    EXPECT_EQ(ShellExecuteErrorText(5, line), L"ShellExecute failed (5): Is this command correct?\r\n" + line);
    EXPECT_EQ(ShellExecuteErrorText(0, L"x"), L"ShellExecute failed (0): Is this command correct?\r\nx");
}

// The size given to CopyTruncated counts the terminating zero. Size 4 yields "Lau" plus the
// terminator, and 30 is the first size that holds all 29 characters.
TEST(PanelCommandLine, CopyTruncatedStaysInsideTheBuffer)
{
    const struct
    {
        unsigned size;
        const char* expected;
    } cases[] = {{1, ""},
                 {4, "Lau"},
                 {29, "Launch with VARNEK O&&V Pane"},
                 {30, "Launch with VARNEK O&&V Panel"},
                 {64, "Launch with VARNEK O&&V Panel"}};
    const std::string text = "Launch with VARNEK O&&V Panel";
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.size);
        // One guard byte of '#' lies past the size handed to CopyTruncated. If it changes, the
        // copy overran the buffer.
        std::string buffer(row.size + 1, '#');
        CopyTruncated(text, &buffer[0], row.size);
        EXPECT_STREQ(buffer.c_str(), row.expected);
        EXPECT_EQ(buffer[row.size], '#') << "wrote past the end";
    }
    char untouched = '#';
    // With size 0 nothing may be written, not even a terminator.
    CopyTruncated(text, &untouched, 0);
    EXPECT_EQ(untouched, '#');
}
