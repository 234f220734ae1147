#pragma once
// Runs a program to its end with a time limit and collects its exit status and output, for tests that check a
// whole program from the outside.
#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orvtest
{
struct ProcessResult
{
    int status = -1;  // exit status 0..255, or -1 when the program was killed or could not start
    int signal = 0;   // the signal that ended it, 0 when it exited
    std::string out;  // standard output
    std::string err;  // standard error
};

// Environment changes for the child: a value sets the variable, nullopt removes it.
using EnvChanges = std::vector<std::pair<std::string, std::optional<std::string>>>;

// A program started in the background, for tests that act on it while it runs (send it a signal). One that is
// still running when the object goes is killed.
class BackgroundProcess
{
public:
    BackgroundProcess(const std::vector<std::string>& argv, const EnvChanges& env = {});
    ~BackgroundProcess();
    BackgroundProcess(const BackgroundProcess&) = delete;
    BackgroundProcess& operator=(const BackgroundProcess&) = delete;

    int Pid() const { return m_pid; }
    // Waits for the end; a program still running after the timeout is killed.
    ProcessResult Wait(std::chrono::milliseconds timeout = std::chrono::seconds(30));

private:
    int m_pid = -1;
    bool m_waited = false;
    void* m_out = nullptr;  // FILE*
    void* m_err = nullptr;
};

// Runs argv[0] (a path) with the arguments; a program still running after the timeout is killed.
ProcessResult RunProcess(const std::vector<std::string>& argv, const EnvChanges& env = {},
                         std::chrono::milliseconds timeout = std::chrono::seconds(30));
}  // namespace orvtest
