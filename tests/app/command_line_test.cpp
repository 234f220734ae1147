/*
 * Tests HandleCommandLine and ParseLogFileSize as plain functions over argument lists.
 * Table-driven cases give each line's outcome, verbosity, log size, source, standard output and
 * collected errors. Malformed lines are checked for an error message followed by the usage text on
 * standard error. ParseLogFileSize is checked for the texts it accepts and for leaving its output
 * untouched on all the others.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Outcome = CCommandLine::Outcome;

// Each argument gets a leading space, so the trace reads "arguments: -V project"; an empty list
// gives just "arguments:".
std::string Joined(const std::vector<wxString>& arguments)
{
    std::string all;
    for (const wxString& argument : arguments)
        all += " " + argument.ToStdString();
    return all;
}

// Converted to std::string so that EXPECT_EQ can compare them with the table and print both.
std::vector<std::string> Errors(const CCommandLine& line)
{
    std::vector<std::string> errors;
    for (const wxString& error : line.errors)
        errors.push_back(error.ToStdString());
    return errors;
}

struct HandlingCase
{
    std::vector<wxString> arguments;
    Outcome outcome;
    unsigned verbosity;
    // The log size in bytes. -1 is what the table expects when no size, or an invalid one, was
    // given.
    long size;
    std::string source;
    std::string printed;  // standard output
    std::vector<std::string> errors;
};

// Errors collected in `errors` while the line is still handled, unlike the malformed cases below.
// A line with neither a source nor an ending switch, -h alone included, ends with kNeedSource.
const char kNeedSource[] = "Need a source directory as parameter";
const char kBadSize[] = "logfile-size: value can not be computed";
}  // namespace

TEST(CommandLine, HandlesEachLineInTheDocumentedOrder)
{
    // Whatever their order on the line, the outcomes rank register over unregister, over printing
    // the version, over compiling, over running. Verbosity defaults to 5. -vv, --verbose3, -vvvv
    // and -vvvvv give 100 to 103, a single -v leaves 5, and with several switches the first one
    // counts. k multiplies by 1024 and M by 1048576, so 10k is 10240 and 2M is 2097152. The first
    // free argument is the source, and a bad size does not stop a run.
    const HandlingCase cases[] = {
        {{"-V"}, Outcome::PrintVersion, 5, -1, "", "1.2.1\n", {}},
        {{"--version"}, Outcome::PrintVersion, 5, -1, "", "1.2.1\n", {}},
        {{"-V", "project"}, Outcome::PrintVersion, 5, -1, "", "1.2.1\n", {}},
        // Ending switches are decided before the size is read, so a bad size is not reported.
        {{"-V", "--logfile-size=zz"}, Outcome::PrintVersion, 5, -1, "", "1.2.1\n", {}},
        {{"--register-file-extension", "-V"}, Outcome::RegisterFileType, 5, -1, "", "", {}},
        {{"-V", "--unregister-file-extension"}, Outcome::UnregisterFileType, 5, -1, "", "", {}},
        {{"--unregister-file-extension", "--register-file-extension"}, Outcome::RegisterFileType, 5, -1, "", "", {}},
        {{"--compile", "Studio"}, Outcome::Compile, 5, -1, "", "", {}},
        // A compile logs as the windowed program does: its verbosity and log options count.
        {{"--compile=Studio", "-vvvvv", "p"}, Outcome::Compile, 103, -1, "", "", {}},
        {{"--compile=Studio", "--logfile-size=3k"}, Outcome::Compile, 5, 3072, "", "", {}},
        {{"--compile=Studio", "--logfile-size=3K"}, Outcome::Compile, 5, -1, "", "", {kBadSize}},
        {{"-V", "--compile=Studio"}, Outcome::PrintVersion, 5, -1, "", "1.2.1\n", {}},
        {{"--compile=Studio", "--register-file-extension"}, Outcome::RegisterFileType, 5, -1, "", "", {}},
        {{"project"}, Outcome::Run, 5, -1, "project", "", {}},
        {{"first", "second"}, Outcome::Run, 5, -1, "first", "", {}},
        {{"-v", "-vvvvv", "p"}, Outcome::Run, 5, -1, "p", "", {}},
        {{"-vv", "p"}, Outcome::Run, 100, -1, "p", "", {}},
        {{"--verbose3", "p"}, Outcome::Run, 101, -1, "p", "", {}},
        {{"-vvvv", "-vvvvv", "p"}, Outcome::Run, 102, -1, "p", "", {}},
        {{"-vvvvv", "p"}, Outcome::Run, 103, -1, "p", "", {}},
        {{"--logfile-size=10k", "p"}, Outcome::Run, 5, 10240, "p", "", {}},
        {{"--logfile-size=2M", "p"}, Outcome::Run, 5, 2097152, "p", "", {}},
        {{"--logfile-size", "4096", "p"}, Outcome::Run, 5, 4096, "p", "", {}},
        {{"--logfile-size=-1", "p"}, Outcome::Run, 5, -1, "p", "", {}},
        {{"--logfile-size=10K", "p"}, Outcome::Run, 5, -1, "p", "", {kBadSize}},
        {{"--logfile-size=10m", "p"}, Outcome::Run, 5, -1, "p", "", {kBadSize}},
        {{"--logfile-size=abc"}, Outcome::MissingSource, 5, -1, "", "", {kBadSize, kNeedSource}},
        {{"-h"}, Outcome::MissingSource, 5, -1, "", "", {kNeedSource}},
        {{"--help", "p"}, Outcome::Run, 5, -1, "p", "", {}},
        {{}, Outcome::MissingSource, 5, -1, "", "", {kNeedSource}},
    };
    for (const HandlingCase& row : cases)
    {
        SCOPED_TRACE("arguments:" + Joined(row.arguments));
        const CCommandLine line = HandleCommandLine(row.arguments);
        EXPECT_EQ(line.outcome, row.outcome);
        EXPECT_EQ(line.verbosity, row.verbosity);
        EXPECT_EQ(line.logFileSize, row.size);
        EXPECT_EQ(line.source.ToStdString(), row.source);
        EXPECT_EQ(line.standardOutput.ToStdString(), row.printed);
        // None of these lines is malformed, so nothing goes to standard error. Their problems
        // appear only in `errors`.
        EXPECT_EQ(line.standardError.ToStdString(), "");
        // Errors keep their order: for --logfile-size=abc the bad size comes before the missing
        // source.
        EXPECT_EQ(Errors(line), row.errors);
    }
}

TEST(CommandLine, MalformedLinesReportTheErrorThenTheUsage)
{
    const struct
    {
        std::vector<wxString> arguments;
        std::string error;
    } cases[] = {
        {{"--bogus", "p"}, "Unknown long option 'bogus'"},
        {{"-x", "p"}, "Unknown option 'x'"},
        {{"p", "--logfile"}, "Option 'logfile' requires a value."},
        // An empty project directory would compile the current one.
        {{"--compile", ""}, "Option 'compile' requires a non-empty value."},
        {{"--compile="}, "Option 'compile' requires a non-empty value."},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE("arguments:" + Joined(row.arguments));
        const CCommandLine line = HandleCommandLine(row.arguments);
        // Every case here ends as Malformed, even where a source is also given.
        EXPECT_EQ(line.outcome, Outcome::Malformed);
        const std::string printed = line.standardError.ToStdString();
        const size_t error = printed.find(row.error);
        const size_t usage = printed.find("Usage: varnekorvpanel");
        ASSERT_NE(error, std::string::npos) << printed;
        ASSERT_NE(usage, std::string::npos) << printed;
        // The specific error must appear before the usage text within the same output.
        EXPECT_LT(error, usage);
        EXPECT_NE(printed.find("--logfile-size=<str>"), std::string::npos) << printed;
        // Malformed lines report only on standard error and collect nothing in `errors`.
        EXPECT_TRUE(line.errors.empty());
    }
}

TEST(CommandLine, CompileCarriesTheProjectDirectory)
{
    EXPECT_EQ(HandleCommandLine({"--compile", "/projects/Studio"}).actionArgument, "/projects/Studio");
    // Without a value after --compile the line is malformed.
    EXPECT_EQ(HandleCommandLine({"--compile"}).outcome, Outcome::Malformed);
}

TEST(CommandLine, VerboseAlsoTurnsOnTheToolkitFlagAndLogFileIsKept)
{
    const CCommandLine verbose = HandleCommandLine({"-v", "--logfile=/tmp/panel.log", "p"});
    // Only a single -v turns on the toolkit's verbose flag; -vv below leaves it off.
    EXPECT_TRUE(verbose.toolkitVerbose);
    EXPECT_EQ(verbose.logFile, "/tmp/panel.log");
    // Giving a log file does not count as giving a size.
    EXPECT_FALSE(verbose.logFileSizeGiven);
    EXPECT_FALSE(HandleCommandLine({"-vv", "p"}).toolkitVerbose);
}

TEST(CommandLine, LogFileSizeAcceptsOnlyDecimalNumbersWithLowerKOrUpperM)
{
    const struct
    {
        const char* text;
        bool ok;
        long bytes;
    } cases[] = {
        {"0", true, 0},
        {"2048", true, 2048},
        {"10k", true, 10240},
        {"2M", true, 2097152},
        {"-1", true, -1},
        {"+7", true, 7},
        {"10K", false, 0},
        {"10m", false, 0},
        {"", false, 0},
        {"k", false, 0},
        {"M", false, 0},
        {"-", false, 0},
        {" 5", false, 0},
        {"5 ", false, 0},
        {"1.5M", false, 0},
        {"0x10", false, 0},
        {"10kk", false, 0},
        {"99999999999999999999", false, 0},
        {"9000000000000000M", false, 0},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(std::string("text: '") + row.text + "'");
        // A sentinel value that shows whether a rejected text left the output alone.
        long bytes = 12345;
        EXPECT_EQ(ParseLogFileSize(row.text, bytes), row.ok);
        if (row.ok)
            EXPECT_EQ(bytes, row.bytes);
        else
            EXPECT_EQ(bytes, 12345);
    }
}
