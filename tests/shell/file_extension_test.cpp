/*
 * Checks KeptFileExtension against a table of paths. The result is the text after the last dot of
 * the final path component, upper-cased and cut to 25 characters. It is empty when that component
 * has no dot or ends in one.
 */
#include "shell/file_extension.h"

#include <gtest/gtest.h>

TEST(KeptFileExtension, UpperCasedAfterTheLastDotOfTheFileName)
{
    const struct
    {
        const wchar_t* name;
        const wchar_t* extension;
    } cases[] = {
        {L"C:\\shows\\main.darevirudu", L"DAREVIRUDU"},
        {L"C:\\shows\\main.tar.Gz", L"GZ"},
        {L"C:\\shows\\README", L""},
        {L"C:\\shows.old\\README", L""},
        {L"C:\\shows\\trailing.", L""},
        {L"C:\\x.abcdefghijklmnopqrstuvwxyz0123", L"ABCDEFGHIJKLMNOPQRSTUVWXY"},
        {L".hidden", L"HIDDEN"},
        {L"", L""},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(testing::PrintToString(row.name));
        EXPECT_EQ(KeptFileExtension(row.name), row.extension);
    }
}
