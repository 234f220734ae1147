/*
 * Table tests for the text helpers behind file registration: quoting a program path for an Exec
 * line, and reading, setting and removing a default in mimeapps.list text. Each helper takes and
 * returns strings only, so every case is an input with its exact expected output. Every
 * SetDefaultApplication case also checks that applying it again changes nothing.
 */
#include "platform/file_association_text.h"

#include <gtest/gtest.h>

namespace
{
// The type and desktop file name passed to every helper.
const char kType[] = "application/x-darevirudu";
const char kOurs[] = "varnekorvpanel.desktop";
}  // namespace

TEST(DesktopExecQuoting, QuotesAndEscapesEveryReservedCharacter)
{
    const struct
    {
        const char* path;
        const char* exec;  // nullptr: refused
    } cases[] = {
        {"/opt/varnek/varnekorvpanel", R"("/opt/varnek/varnekorvpanel")"},
        {"/opt/my apps/varnekorvpanel", R"("/opt/my apps/varnekorvpanel")"},
        {"/home/$USER/panel", R"("/home/\\$USER/panel")"},
        {"/a/say \"hi\"/panel", R"("/a/say \\"hi\\"/panel")"},
        {"/a/back\\slash/panel", R"("/a/back\\\\slash/panel")"},
        {"/a/`tick`/panel", R"("/a/\\`tick\\`/panel")"},
        {"/a/100%/panel", R"("/a/100%%/panel")"},
        {"/a/Gr\xC3\xB6\xC3\x9F"
         "e/panel",
         "\"/a/Gr\xC3\xB6\xC3\x9F"
         "e/panel\""},
        {"relative/panel", nullptr},
        {"", nullptr},
        {"/a/new\nline", nullptr},
        {"/a/tab\there", nullptr},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.path);
        // The sentinel shows a refused path leaves the output argument unchanged.
        std::string exec = "untouched";
        EXPECT_EQ(QuoteDesktopExecArgument(row.path, exec), row.exec != nullptr);
        EXPECT_EQ(exec, row.exec ? row.exec : "untouched");
    }
}

// Traced cases: empty text gets a new section; without our section one is appended after a blank
// line; an existing section gains the entry at its end, before the blank line preceding the next
// section; an existing entry is replaced in place; duplicate keys, spaces around = included,
// collapse to one; a missing final newline is added; an entry in another section is ignored.
TEST(MimeAppsList, SettingTheDefaultKeepsEveryOtherLine)
{
    const struct
    {
        const char* before;
        const char* after;
    } cases[] = {
        {"", "[Default Applications]\napplication/x-darevirudu=varnekorvpanel.desktop\n"},
        {"[Added Associations]\ntext/plain=gedit.desktop;\n",
         "[Added Associations]\ntext/plain=gedit.desktop;\n\n"
         "[Default Applications]\napplication/x-darevirudu=varnekorvpanel.desktop\n"},
        {"# mine\n[Default Applications]\ntext/html=firefox.desktop\n\n[Other]\nx=y\n",
         "# mine\n[Default Applications]\ntext/html=firefox.desktop\n"
         "application/x-darevirudu=varnekorvpanel.desktop\n\n[Other]\nx=y\n"},
        {"[Default Applications]\napplication/x-darevirudu=other.desktop\ntext/html=firefox.desktop\n",
         "[Default Applications]\napplication/x-darevirudu=varnekorvpanel.desktop\ntext/html=firefox.desktop\n"},
        {"[Default Applications]\napplication/x-darevirudu = a.desktop\napplication/x-darevirudu=b.desktop\n",
         "[Default Applications]\napplication/x-darevirudu=varnekorvpanel.desktop\n"},
        {"[Default Applications]\ntext/html=firefox.desktop",
         "[Default Applications]\ntext/html=firefox.desktop\napplication/x-darevirudu=varnekorvpanel.desktop\n"},
        {"[Added Associations]\napplication/x-darevirudu=a.desktop;\n[Default Applications]\n",
         "[Added Associations]\napplication/x-darevirudu=a.desktop;\n"
         "[Default Applications]\napplication/x-darevirudu=varnekorvpanel.desktop\n"},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.before);
        const std::string once = SetDefaultApplication(row.before, kType, kOurs);
        EXPECT_EQ(once, row.after);
        // Setting twice must give the same text as setting once.
        EXPECT_EQ(SetDefaultApplication(once, kType, kOurs), once);
    }
}

// Only our name leaves the value: "ours;other.desktop;" keeps "other.desktop;". Only [Default
// Applications] is searched, and a section left empty goes with the blank lines around it.
TEST(MimeAppsList, RemovingTakesOnlyOurEntry)
{
    const struct
    {
        const char* before;
        const char* after;
    } cases[] = {
        {"[Default Applications]\ntext/html=firefox.desktop\napplication/x-darevirudu=varnekorvpanel.desktop\n",
         "[Default Applications]\ntext/html=firefox.desktop\n"},
        {"[Default Applications]\napplication/x-darevirudu=varnekorvpanel.desktop;other.desktop;\n",
         "[Default Applications]\napplication/x-darevirudu=other.desktop;\n"},
        // Not ours, or nowhere: the text comes back byte for byte.
        {"[Default Applications]\napplication/x-darevirudu=other.desktop", nullptr},
        {"[Added Associations]\napplication/x-darevirudu=varnekorvpanel.desktop;\n", nullptr},
        {"", nullptr},
        // A section left with nothing in it goes, with the blank lines before it.
        {"[Default Applications]\napplication/x-darevirudu=varnekorvpanel.desktop\n", ""},
        {"[Added Associations]\nx/y=a.desktop;\n\n[Default Applications]\n"
         "application/x-darevirudu=varnekorvpanel.desktop\n\n",
         "[Added Associations]\nx/y=a.desktop;\n"},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.before);
        // A null expectation means the input must come back unchanged.
        EXPECT_EQ(RemoveDefaultApplication(row.before, kType, kOurs), row.after ? row.after : row.before);
    }
}

// Spaces around = are trimmed but the trailing semicolon is kept; a key after a later section
// header does not count.
TEST(MimeAppsList, TheDefaultIsReadFromItsSectionOnly)
{
    const struct
    {
        const char* text;
        const char* value;  // nullptr: no default
    } cases[] = {
        {"[Default Applications]\ntext/html=firefox.desktop\napplication/x-darevirudu = other.desktop;\n",
         "other.desktop;"},
        {"[Added Associations]\napplication/x-darevirudu=other.desktop;\n", nullptr},
        {"[Default Applications]\ntext/html=firefox.desktop\n[Added Associations]\n"
         "application/x-darevirudu=other.desktop;\n",
         nullptr},
        {"", nullptr},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.text);
        std::string value;
        EXPECT_EQ(GetDefaultApplication(row.text, kType, value), row.value != nullptr);
        if (row.value)
        {
            EXPECT_EQ(value, row.value);
        }
    }
}
