// The program from the outside: the runs that end without a window need no display, a start without a display
// ends with one clear line, and a project that can not be opened is reported.
#include <gtest/gtest.h>

#include <chrono>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "support/run_process.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

namespace
{
const orvtest::EnvChanges kNoDisplay = {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}};

orvtest::ProcessResult RunPanel(std::vector<std::string> arguments, orvtest::EnvChanges env = kNoDisplay,
                                std::chrono::milliseconds timeout = std::chrono::seconds(30))
{
    arguments.insert(arguments.begin(), VARNEKORVPANEL_PATH);
    return orvtest::RunProcess(arguments, env, timeout);
}

// Runs the program through a shell script in which "$0" is the program and "$@" the arguments (redirections,
// limits, signal dispositions).
orvtest::ProcessResult RunPanelInShell(const std::string& script, std::vector<std::string> arguments,
                                       orvtest::EnvChanges env = kNoDisplay)
{
    arguments.insert(arguments.begin(), {"/bin/sh", "-c", script, VARNEKORVPANEL_PATH});
    return orvtest::RunProcess(arguments, env);
}

// Runs the program as a user who cannot read everything: as is when the test is not root, else as nobody.
orvtest::ProcessResult RunPanelAsUser(std::vector<std::string> arguments, orvtest::EnvChanges env = kNoDisplay)
{
    arguments.insert(arguments.begin(), VARNEKORVPANEL_PATH);
    if (geteuid() == 0)
        arguments.insert(arguments.begin(), {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    return orvtest::RunProcess(arguments, env);
}

bool HasPartFile(const orvtest::TempDir& dir)
{
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
    {
        if (entry.path().filename().string().find(".part") != std::string::npos)
            return true;
    }
    return false;
}

void MakeSparse(const std::string& path, std::uintmax_t size)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    {
        std::ofstream touch(path);
    }
    std::filesystem::resize_file(path, size);
}
}  // namespace

TEST(Varnekorvpanel, VersionPrintsTheNumberWithoutADisplay)
{
    for (const auto& arguments : {std::vector<std::string>{"-V"}, {"--version", "some/project"}})
    {
        SCOPED_TRACE(arguments.front());
        const orvtest::ProcessResult result = RunPanel(arguments);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, "1.2.1\n");
        EXPECT_EQ(result.err, "");
    }
}

TEST(Varnekorvpanel, AMalformedLinePrintsTheErrorAndTheUsageWithoutADisplay)
{
    const orvtest::ProcessResult result = RunPanel({"--no-such-switch", "project"});
    EXPECT_EQ(result.status, 255);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err.find("Unknown long option 'no-such-switch'"), 0u) << result.err;
    EXPECT_NE(result.err.find("Usage: varnekorvpanel"), std::string::npos) << result.err;
}

TEST(Varnekorvpanel, RegistrationRunsWithoutADisplayAndNamesThisProgram)
{
    orvtest::TempDir dir;
    orvtest::EnvChanges env = kNoDisplay;
    env.push_back({"XDG_DATA_HOME", dir.Sub("data")});
    env.push_back({"XDG_CONFIG_HOME", dir.Sub("config")});
    const orvtest::ProcessResult registered = RunPanel({"--register-file-extension", "-V"}, env);
    EXPECT_EQ(registered.status, 0) << registered.err;
    EXPECT_EQ(registered.out, "");
    EXPECT_NE(dir.Read("data/applications/varnekorvpanel.desktop")
                  .find(std::string("Exec=\"") + VARNEKORVPANEL_PATH + "\" %f\n"),
              std::string::npos);
    const orvtest::ProcessResult unregistered = RunPanel({"--unregister-file-extension"}, env);
    EXPECT_EQ(unregistered.status, 0) << unregistered.err;
    EXPECT_FALSE(dir.Exists("data/applications/varnekorvpanel.desktop"));
}

TEST(Varnekorvpanel, CompileWritesThePackageWithoutADisplay)
{
    orvtest::TempDir dir;
    dir.Write("Studio/index.xml", "<application/>");
    dir.Write("Studio/img/a.png", "png");
    orvtest::EnvChanges env = kNoDisplay;
    env.push_back({"HOME", dir.Sub("home")});
    const orvtest::ProcessResult compiled = RunPanel({"--compile", dir.Sub("Studio/")}, env);
    EXPECT_EQ(compiled.status, 0) << compiled.err;
    EXPECT_EQ(compiled.out, "");
    EXPECT_EQ(compiled.err, "Project successfully compiled\n");
    EXPECT_EQ(dir.Read("Studio.darevirudu").substr(0, 8), "\x01vksVKMC");

    const orvtest::ProcessResult failed = RunPanel({"--compile=" + dir.Sub("Missing")}, env);
    EXPECT_EQ(failed.status, 1);
    EXPECT_NE(failed.err.find("Error: Bad path '" + dir.Path() + "/Missing'"), std::string::npos) << failed.err;
    EXPECT_NE(failed.err.find("Failed to compile Project\n"), std::string::npos) << failed.err;
}

TEST(Varnekorvpanel, AStartWithoutADisplaySaysWhichDisplayItTried)
{
    orvtest::TempDir dir;
    struct DisplayCase
    {
        std::vector<std::string> arguments;
        orvtest::EnvChanges env;
        std::string err;
    };
    const DisplayCase cases[] = {
        {{dir.Path()},
         {{"DISPLAY", ":97531"}, {"WAYLAND_DISPLAY", std::nullopt}},
         "Error: can not open the display \":97531\"\n"},
        {{dir.Path()}, kNoDisplay, "Error: can not open the display (DISPLAY is not set)\n"},
        {{},
         kNoDisplay,
         "Error: Need a source directory as parameter\nError: can not open the display (DISPLAY is not set)\n"},
    };
    for (const DisplayCase& c : cases)
    {
        SCOPED_TRACE(c.err);
        const orvtest::ProcessResult result = RunPanel(c.arguments, c.env);
        EXPECT_EQ(result.status, 255);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, c.err);
    }
}

// The box waits for the operator, so the program is still running when the test gives up on it; the log holds
// what the box says.
TEST(Varnekorvpanel, AProjectThatCanNotBeOpenedIsReportedInABoxAndTheLog)
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        GTEST_SKIP() << "needs a display (run under xvfb-run -a)";
    orvtest::TempDir dir;
    const std::string log = dir.Sub("panel.log");
    const orvtest::ProcessResult result =
        RunPanel({"--logfile=" + log, dir.Path()}, {{"HOME", dir.Sub("home")}}, std::chrono::seconds(6));
    const std::string message = "Error: Invalid File/Directory\nFile index.xml not found.\r\n";
    EXPECT_EQ(result.status, -1) << "the box should still be waiting";
    EXPECT_NE(result.err.find(message), std::string::npos) << result.err;
    EXPECT_NE(dir.Read("panel.log").find(message), std::string::npos);
}

// A project that opens keeps the program running with its window until the operator closes it; nothing is
// reported on the way.
TEST(Varnekorvpanel, AProjectThatOpensKeepsTheWindowUp)
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        GTEST_SKIP() << "needs a display (run under xvfb-run -a)";
    orvtest::TempDir dir;
    dir.Write("Studio/index.xml",
              "<application title='Studio' style='own'><panel name='Main' row='1' col='1'>"
              "<row><status/></row></panel></application>");
    dir.Write("Studio/own/index.xml", "<style><panel/><group/><lock/><error/><status/></style>");
    const orvtest::ProcessResult result = RunPanel({"--logfile=" + dir.Sub("panel.log"), dir.Sub("Studio")},
                                                   {{"HOME", dir.Sub("home")}}, std::chrono::seconds(4));
    EXPECT_EQ(result.status, -1) << "still running when the test stopped it";
    EXPECT_EQ(result.err, "");
}

// A directory that cannot be listed fails the compile like an unreadable file, naming it: before, a sub-directory
// was skipped and the package that replaced the old one lacked it, and the project directory itself failed
// without a reason.
TEST(Varnekorvpanel, AnUnlistableDirectoryFailsTheCompile)
{
    for (const char* unlisted : {"Un/sub", "Un"})
    {
        SCOPED_TRACE(unlisted);
        orvtest::TempDir dir;
        dir.Write("Un/index.xml", "x");
        dir.Write("Un/sub/y.txt", "y");
        ASSERT_EQ(RunPanel({"--compile", dir.Sub("Un")}).status, 0);
        const std::string before = dir.Read("Un.darevirudu");
        chmod(dir.Path().c_str(), 0777);
        chmod(dir.Sub(unlisted).c_str(), 0);
        const orvtest::ProcessResult result = RunPanelAsUser({"--compile", dir.Sub("Un")});
        chmod(dir.Sub(unlisted).c_str(), 0700);
        EXPECT_EQ(result.status, 1) << result.err;
        EXPECT_NE(result.err.find("Error: Can not list the directory '" + dir.Sub(unlisted) + "'"), std::string::npos)
            << result.err;
        EXPECT_NE(result.err.find("Failed to compile Project\n"), std::string::npos) << result.err;
        EXPECT_EQ(dir.Read("Un.darevirudu"), before);
    }
}

// SIGINT, SIGTERM and SIGHUP take the partial package with them; before, tens of MB stayed behind and a compile
// of the parent directory packed them.
TEST(Varnekorvpanel, AnInterruptedCompileLeavesNoTemporaryFile)
{
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
    {
        SCOPED_TRACE(strsignal(signal));
        orvtest::TempDir dir;
        for (int i = 0; i < 4; ++i)
            MakeSparse(dir.Sub("Big/file" + std::to_string(i)), 250 * 1024 * 1024);
        orvtest::BackgroundProcess compile({VARNEKORVPANEL_PATH, "--compile", dir.Sub("Big")}, kNoDisplay);
        ASSERT_TRUE(orvtest::WaitUntil([&] { return HasPartFile(dir); }, std::chrono::seconds(20)));
        kill(compile.Pid(), signal);
        const orvtest::ProcessResult result = compile.Wait(std::chrono::seconds(20));
        EXPECT_EQ(result.signal, signal) << result.err;
        EXPECT_FALSE(HasPartFile(dir));
        EXPECT_FALSE(dir.Exists("Big.darevirudu"));
    }
}

// A full disk: status 1, the old package kept, and no toolkit assertion on the way out (the buffer once wrote
// to its file after the file was closed). The file size limit stands in for the full disk, at a point inside the
// entries and at one in the end of the package.
TEST(Varnekorvpanel, AFullDiskFailsTheCompileQuietly)
{
    orvtest::TempDir dir;
    dir.Write("P/index.xml", "<application/>");
    ASSERT_EQ(RunPanel({"--compile", dir.Sub("P")}).status, 0);
    const std::string before = dir.Read("P.darevirudu");
    std::mt19937 random(7);
    std::string noise(300000, '\0');
    for (char& c : noise)
        c = static_cast<char>(random());
    dir.Write("P/noise.bin", noise);
    // The whole package's size, to fail once inside the entries and once within its last bytes.
    orvtest::TempDir sizing;
    sizing.Write("P/index.xml", "<application/>");
    sizing.Write("P/noise.bin", noise);
    ASSERT_EQ(RunPanel({"--compile", sizing.Sub("P")}).status, 0);
    const size_t whole = sizing.Read("P.darevirudu").size();
    for (const std::string& limit : {std::to_string(whole / 3), std::to_string(whole - 20)})
    {
        SCOPED_TRACE(limit);
        const orvtest::ProcessResult result = RunPanelInShell(
            "trap '' XFSZ; exec prlimit --fsize=" + limit + " \"$0\" \"$@\"", {"--compile", dir.Sub("P")});
        EXPECT_EQ(result.status, 1) << result.err;
        EXPECT_EQ(result.err.find("assert"), std::string::npos) << result.err;
        EXPECT_EQ(result.err.find("Call stack"), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("Failed to compile Project\n"), std::string::npos) << result.err;
        EXPECT_TRUE(dir.Read("P.darevirudu") == before);
        EXPECT_FALSE(HasPartFile(dir));
    }
}

// An output that could not be written is not a success; a closed standard error does not change an outcome.
TEST(Varnekorvpanel, TheStatusTellsTheTruthWhenAStandardStreamFails)
{
    orvtest::TempDir dir;
    dir.Write("P/index.xml", "<application/>");
    const struct
    {
        const char* script;
        std::vector<std::string> arguments;
        int status;
        const char* error;  // on standard error, "" for nothing asked
    } cases[] = {
        {"exec \"$0\" \"$@\" >/dev/full", {"-V"}, 255, "can not write the version: No space left on device"},
        {"exec \"$0\" \"$@\" >&-", {"-V"}, 255, "can not write the version"},
        {"exec \"$0\" \"$@\" 2>&-", {"--compile", dir.Sub("P")}, 0, ""},
        {"exec \"$0\" \"$@\" 2>&-", {"--compile", dir.Sub("Missing")}, 1, ""},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(std::string(row.script) + " " + row.arguments.front());
        const orvtest::ProcessResult result = RunPanelInShell(row.script, row.arguments);
        EXPECT_EQ(result.status, row.status) << result.err;
        EXPECT_NE(result.err.find(row.error), std::string::npos) << result.err;
    }
    // Registration with standard error closed still reports its success.
    orvtest::EnvChanges env = kNoDisplay;
    env.push_back({"XDG_DATA_HOME", dir.Sub("data")});
    env.push_back({"XDG_CONFIG_HOME", dir.Sub("config")});
    EXPECT_EQ(RunPanelInShell("exec \"$0\" \"$@\" 2>&-", {"--register-file-extension"}, env).status, 0);
    EXPECT_TRUE(dir.Exists("data/applications/varnekorvpanel.desktop"));
    // The package written with standard error closed is whole: nothing logged went into it.
    EXPECT_EQ(dir.Read("P.darevirudu").substr(0, 8), "\x01vksVKMC");
    EXPECT_EQ(RunPanel({"--compile", dir.Sub("P")}).status, 0);
}

// A compile installs the log as the windowed program does: the file given with --logfile, else the LOG root's
// file when log/ exists (RUN is the working directory); a FIFO or a directory as the log is reported and the
// compile goes on without a log file instead of waiting for ever.
TEST(Varnekorvpanel, ACompileLeavesItsRecordInTheLog)
{
    orvtest::TempDir dir;
    std::filesystem::create_directories(dir.Sub("log"));
    mkfifo(dir.Sub("fifo").c_str(), 0600);
    const std::string cd = "cd '" + dir.Path() + "' && exec \"$0\" \"$@\"";
    const orvtest::ProcessResult byDefault = RunPanelInShell(cd, {"--compile", "Missing"});
    EXPECT_EQ(byDefault.status, 1);
    EXPECT_NE(dir.Read("log/varnekorvpanel.log").find("Error: Bad path '" + dir.Path() + "/Missing'\r\n"),
              std::string::npos);
    const orvtest::ProcessResult named = RunPanelInShell(cd, {"-vvvvv", "--logfile=named.log", "--compile", "Gone"});
    EXPECT_EQ(named.status, 1);
    EXPECT_NE(dir.Read("named.log").find("Error: Bad path '" + dir.Path() + "/Gone'\r\n"), std::string::npos);
    for (const char* log : {"fifo", "log"})
    {
        SCOPED_TRACE(log);
        const orvtest::ProcessResult special = RunPanelInShell(cd, {std::string("--logfile=") + log, "--compile", "X"});
        EXPECT_EQ(special.status, 1) << special.err;
        EXPECT_NE(special.err.find(std::string("Error: Can not open the log file '") + log + "'"), std::string::npos)
            << special.err;
    }
}

// A mimeapps.list the user may not write is reported and left as it is: the rename that replaced it worked all
// the same. One the user may write keeps its mode and owner.
TEST(Varnekorvpanel, RegistrationRespectsTheMimeAppsListsModeAndOwner)
{
    orvtest::TempDir dir;
    const std::string mimeApps = "[Default Applications]\ntext/html=firefox.desktop\n";
    const std::string list = dir.Write("config/mimeapps.list", mimeApps);
    std::filesystem::create_directories(dir.Sub("data"));
    orvtest::EnvChanges env = kNoDisplay;
    env.push_back({"XDG_DATA_HOME", dir.Sub("data")});
    env.push_back({"XDG_CONFIG_HOME", dir.Sub("config")});
    env.push_back({"HOME", dir.Sub("home")});
    const bool root = geteuid() == 0;
    if (root)
    {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.Path()))
            lchown(entry.path().c_str(), 65534, 65534);
        chown(dir.Path().c_str(), 65534, 65534);
    }
    chmod(list.c_str(), 0444);
    const orvtest::ProcessResult refused = RunPanelAsUser({"--register-file-extension"}, env);
    EXPECT_EQ(refused.status, 255) << refused.err;
    EXPECT_NE(refused.err.find("Can not write '" + list + "'"), std::string::npos) << refused.err;
    EXPECT_EQ(dir.Read("config/mimeapps.list"), mimeApps);
    if (!root)
        return;
    chmod(list.c_str(), 0640);
    const orvtest::ProcessResult registered = RunPanel({"--register-file-extension"}, env);
    EXPECT_EQ(registered.status, 0) << registered.err;
    struct stat status = {};
    ASSERT_EQ(stat(list.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);
    EXPECT_EQ(status.st_uid, 65534u);
    EXPECT_NE(dir.Read("config/mimeapps.list").find("application/x-darevirudu=varnekorvpanel.desktop"),
              std::string::npos);
}
