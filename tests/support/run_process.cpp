/*
 * Forks a child that applies the environment changes, points its stdout and stderr at two
 * anonymous temporary files and execs the program. The parent polls waitpid every 5 ms until the
 * child ends or the deadline passes, and then kills it. Wait reads both files back from the start
 * and closes them, so it runs once per object. The destructor calls it with a zero timeout when
 * the test did not.
 */
#include "support/run_process.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace orvtest
{
namespace
{
std::string ReadAll(FILE* file)
{
    std::string text;
    // The child wrote through a duplicated descriptor that shares the file offset, so reading must
    // start again from the beginning.
    std::rewind(file);
    char block[4096];
    size_t count;
    while ((count = std::fread(block, 1, sizeof block, file)) > 0)
        text.append(block, count);
    std::fclose(file);
    return text;
}

[[noreturn]] void RunChild(const std::vector<std::string>& argv, const EnvChanges& env, FILE* out, FILE* err)
{
    for (const auto& [name, value] : env)
    {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
    dup2(fileno(out), STDOUT_FILENO);
    dup2(fileno(err), STDERR_FILENO);
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    // Reached only when execv fails. _exit skips the atexit handlers and stdio flushes copied from
    // the parent, and 127 marks a program that could not start.
    _exit(127);
}
}  // namespace

BackgroundProcess::BackgroundProcess(const std::vector<std::string>& argv, const EnvChanges& env)
{
    FILE* out = std::tmpfile();
    FILE* err = std::tmpfile();
    m_out = out;
    m_err = err;
    // Flushing before fork keeps buffered output from being written twice, once by each process.
    std::fflush(nullptr);
    m_pid = fork();
    if (m_pid == 0)
        RunChild(argv, env, out, err);
}

BackgroundProcess::~BackgroundProcess()
{
    if (!m_waited)
        Wait(std::chrono::milliseconds(0));
}

ProcessResult BackgroundProcess::Wait(std::chrono::milliseconds timeout)
{
    ProcessResult result;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    pid_t done = 0;
    while (m_pid > 0 && (done = waitpid(m_pid, &status, WNOHANG)) == 0)
    {
        if (std::chrono::steady_clock::now() >= deadline)
        {
            // Kill, then reap with a blocking waitpid. done stays 0, so status and signal keep
            // their defaults of -1 and 0.
            kill(m_pid, SIGKILL);
            waitpid(m_pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    m_waited = true;
    if (done == m_pid && WIFEXITED(status))
        result.status = WEXITSTATUS(status);
    if (done == m_pid && WIFSIGNALED(status))
        result.signal = WTERMSIG(status);
    result.out = ReadAll(static_cast<FILE*>(m_out));
    result.err = ReadAll(static_cast<FILE*>(m_err));
    return result;
}

ProcessResult RunProcess(const std::vector<std::string>& argv, const EnvChanges& env, std::chrono::milliseconds timeout)
{
    return BackgroundProcess(argv, env).Wait(timeout);
}
}  // namespace orvtest
