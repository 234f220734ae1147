/*
 * Drives ParseHelperCommand and RunHelperCommand together over a table of argument lists. Only the
 * exact lowercase words isprocessmodulloaded and killexplorer select a command. Any other word, or
 * no argument, runs no check and exits with -1. The two lambdas count which check ran.
 */
#include "shell/helper_dispatch.h"

#include <gtest/gtest.h>

TEST(HelperDispatch, CommandWordsAreExactAndDecideTheExitCode)
{
    const struct
    {
        std::vector<const wchar_t*> args;  // after the program name
        // The value both lambdas return. For killexplorer a value of 7 still ends in exit code 0,
        // so the exit code is not always this value passed through.
        int check;                         // what the command's check gives
        int exitCode;
        int checksRun;
    } cases[] = {
        {{}, 1, -1, 0},
        {{L"isprocessmodulloaded"}, 1, 1, 1},
        {{L"isprocessmodulloaded"}, 0, 0, 1},
        {{L"isprocessmodulloaded", L"extra"}, 1, 1, 1},
        {{L"killexplorer"}, 1, 1, 1},
        {{L"killexplorer"}, 0, 0, 1},
        {{L"killexplorer"}, 7, 0, 1},
        {{L"KillExplorer"}, 1, -1, 0},
        {{L"ISPROCESSMODULLOADED"}, 1, -1, 0},
        {{L"killexplorer "}, 1, -1, 0},
        {{L""}, 1, -1, 0},
    };
    for (const auto& row : cases)
    {
        // argv[0] holds a program name, so the row's words start at argv[1], as on a real command
        // line.
        std::vector<const wchar_t*> argv = {L"varnekorvpanelhelper.exe"};
        argv.insert(argv.end(), row.args.begin(), row.args.end());
        // An empty vector would have no argv[1] to print, so that case is labelled separately.
        SCOPED_TRACE(argv.size() > 1 ? testing::PrintToString(std::wstring(argv[1])) : "no argument");
        int loadedRuns = 0;
        int killRuns = 0;
        const EHelperCommand command = ParseHelperCommand(static_cast<int>(argv.size()), argv.data());
        const int exitCode = RunHelperCommand(
            command,
            [&] {
                ++loadedRuns;
                return row.check;
            },
            [&] {
                ++killRuns;
                return row.check;
            });
        EXPECT_EQ(exitCode, row.exitCode);
        EXPECT_EQ(loadedRuns + killRuns, row.checksRun);
        // Beyond the total count, a killexplorer run must have called the second lambda and not
        // the first.
        if (command == EHelperCommand::KillExplorer)
        {
            EXPECT_EQ(killRuns, 1);
        }
    }
}
