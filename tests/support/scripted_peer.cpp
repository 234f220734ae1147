/*
 * Plays a scripted TCP peer on a loopback port. Steps queued by the builder methods are replayed
 * by a background thread against the first accepted connection, or against every connection after
 * StartEveryConnection. Once the script ends, the thread keeps reading and records lines until the
 * client closes. Received lines, errors and connection state are shared with the test thread under
 * m_lock, and m_changed wakes the Wait methods. The thread reads m_script without the lock, so the
 * script is built before Start.
 */
#include "support/scripted_peer.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "support/loopback.h"

namespace orvtest
{
namespace
{
// Accepts and reads wait in slices of this length, so a Stop is noticed within about one slice.
constexpr int kSliceMs = 20;
// Each Expect step gets this long for its line.
constexpr int kExpectTimeoutMs = 5000;
}  // namespace

ScriptedPeer::ScriptedPeer()
{
    m_listen = ListenOnLoopback(64, m_port);
}

ScriptedPeer::~ScriptedPeer()
{
    Stop();
    if (m_listen >= 0)
        close(m_listen);
}

ScriptedPeer& ScriptedPeer::Send(const std::string& bytes)
{
    m_script.push_back({Step::kSend, bytes});
    return *this;
}

ScriptedPeer& ScriptedPeer::SendLine(const std::string& line)
{
    return Send(line + "\n");
}

ScriptedPeer& ScriptedPeer::Expect(const std::string& line)
{
    m_script.push_back({Step::kExpect, line});
    return *this;
}

ScriptedPeer& ScriptedPeer::Reply(const std::string& expected, const std::string& reply)
{
    // An Expect step followed by a send of the reply plus LF.
    return Expect(expected).SendLine(reply);
}

ScriptedPeer& ScriptedPeer::Delay(int ms)
{
    m_script.push_back({Step::kDelay, std::string(), ms});
    return *this;
}

ScriptedPeer& ScriptedPeer::Close()
{
    m_script.push_back({Step::kClose, std::string()});
    return *this;
}

void ScriptedPeer::Start()
{
    m_thread = std::thread([this] { Serve(); });
}

void ScriptedPeer::StartEveryConnection()
{
    m_every = true;
    Start();
}

void ScriptedPeer::Stop()
{
    // The serving thread checks m_stop between slices, so the join returns once the current slice
    // or Delay step ends.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

void ScriptedPeer::Serve()
{
    bool first = true;
    while (!m_stop)
    {
        int fd = AcceptWithin(m_listen, kSliceMs);
        if (fd < 0)
            continue;
        ++m_connections;
        // Connections are served one at a time on this thread. In the default mode, only the first
        // runs the script and later ones are only drained.
        ServeConnection(fd, first || m_every);
        first = false;
    }
}

void ScriptedPeer::SetConnection(int fd)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_connection = fd;
    m_clientClosed = false;
    m_changed.notify_all();
}

void ScriptedPeer::ServeConnection(int fd, bool runScript)
{
    SetConnection(fd);
    std::string pending;
    // A connection that skips the script stays open and is drained.
    bool keepOpen = runScript ? RunScript(fd, pending) : true;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Set even when the script failed, was cut short or was skipped, and not reset here for
        // later connections.
        m_scriptDone = true;
        m_changed.notify_all();
    }
    if (keepOpen)
        Drain(fd, pending);
    // The descriptor is closed under the lock, so Push, which sends under the same lock, cannot
    // write to it after the close.
    std::lock_guard<std::mutex> guard(m_lock);
    close(fd);
    m_connection = -1;
    m_clientClosed = true;
    m_changed.notify_all();
}

// Runs the script; false when the connection is to be closed now.
bool ScriptedPeer::RunScript(int fd, std::string& pending)
{
    for (const Step& step : m_script)
    {
        if (m_stop)
            return false;
        std::string line;
        switch (step.kind)
        {
            case Step::kSend:
                // A failed send is recorded, but the script goes on to its next step.
                if (!SendAll(fd, step.text))
                    Fail("send failed before: " + step.text);
                break;
            case Step::kExpect:
                if (!ReadLine(fd, pending, line, kExpectTimeoutMs))
                {
                    Fail("expected '" + step.text + "', got nothing");
                    return false;
                }
                if (line != step.text)
                {
                    Fail("expected '" + step.text + "', got '" + line + "'");
                    return false;
                }
                break;
            case Step::kDelay:
                std::this_thread::sleep_for(std::chrono::milliseconds(step.ms));
                break;
            case Step::kClose:
                // A Close step ends the script and skips draining, so the connection is closed
                // right away.
                return false;
        }
    }
    return true;
}

// As ReadLineWithin, in slices so that a stop is seen, and recording the line.
bool ScriptedPeer::ReadLine(int fd, std::string& pending, std::string& line, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!TakeLine(pending, line))
    {
        // Checked before each receive, so a stop or a spent deadline ends the wait even while data
        // keeps arriving.
        if (m_stop || MsLeft(deadline) == 0)
            return false;
        // Waits at most one slice each pass, so the 5000 ms of an Expect step becomes up to about
        // 250 polls of 20 ms.
        if (ReceiveSome(fd, pending, std::min(kSliceMs, MsLeft(deadline))) < 0)
            return false;
    }
    std::lock_guard<std::mutex> guard(m_lock);
    m_received.push_back(line);
    m_changed.notify_all();
    return true;
}

// Records lines until the client closes or the peer stops.
void ScriptedPeer::Drain(int fd, std::string& pending)
{
    while (!m_stop)
    {
        std::string line;
        // A line was recorded, so try for the next one at once.
        if (ReadLine(fd, pending, line, kSliceMs))
            continue;
        // After a slice with no line, a zero-wait receive returns -1 once the client has closed.
        // Any data it reads stays in pending for the next ReadLine.
        if (ReceiveSome(fd, pending, 0) < 0)
            return;
    }
}

void ScriptedPeer::Fail(const std::string& message)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_errors += message + "\n";
}

bool ScriptedPeer::WaitScriptDone(int timeoutMs) const
{
    std::unique_lock<std::mutex> guard(m_lock);
    // The predicate guards against spurious wake-ups; false means the time ran out first.
    return m_changed.wait_for(guard, std::chrono::milliseconds(timeoutMs), [this] { return m_scriptDone; });
}

bool ScriptedPeer::WaitClientClosed(int timeoutMs) const
{
    std::unique_lock<std::mutex> guard(m_lock);
    return m_changed.wait_for(guard, std::chrono::milliseconds(timeoutMs), [this] { return m_clientClosed; });
}

bool ScriptedPeer::Push(const std::string& bytes)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Sends from the test thread while the serving thread may be reading the same descriptor.
    return m_connection >= 0 && SendAll(m_connection, bytes);
}

std::vector<std::string> ScriptedPeer::Received() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_received;
}

std::string ScriptedPeer::Errors() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_errors;
}
}  // namespace orvtest
