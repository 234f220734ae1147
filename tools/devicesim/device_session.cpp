#include "device_session.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string_view>
#include <system_error>

#include "device_server.h"
#include "device_text.h"

namespace devicesim
{
namespace
{
// Bytes that are not UTF-8 (a lone continuation byte, an invalid lead byte, an overlong NUL) and a control byte.
const std::string kGarbageLine = "\xFF\xFEgarbage\x80\xC0\x80\x01\n";
}  // namespace

DeviceSession::DeviceSession(int fd, DeviceServer& server) : m_fd(fd), m_server(server) {}

DeviceSession::~DeviceSession()
{
    Close();
    if (m_reader.joinable())
        m_reader.join();
    if (m_writer.joinable())
        m_writer.join();
    close(m_fd);
    std::lock_guard<std::mutex> guard(m_lock);
    DropQueue();
}

// Each session costs two threads; when the system has none left, the connection is refused, not the program.
bool DeviceSession::Start()
{
    const ServerOptions& options = m_server.Options();
    if (options.freezeAfterMs > 0)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_frozenFrom = std::chrono::steady_clock::now() + std::chrono::milliseconds(options.freezeAfterMs);
        if (options.freezeForMs > 0)
            m_frozenUntil = m_frozenFrom + std::chrono::milliseconds(options.freezeForMs);
    }
    if (options.greeting)
        Enqueue("READY\n");
    try
    {
        m_writer = std::thread([this] { WriteLoop(); });
    }
    catch (const std::system_error&)
    {
        m_writerDone = true;
        m_readerDone = true;
        Close();
        return false;
    }
    try
    {
        m_reader = std::thread([this] { ReadLoop(); });
    }
    catch (const std::system_error&)
    {
        m_readerDone = true;
        Close();
        return false;
    }
    return true;
}

void DeviceSession::Close()
{
    if (m_closing.exchange(true))
        return;
    shutdown(m_fd, SHUT_RDWR);
    std::lock_guard<std::mutex> guard(m_lock);
    DropQueue();
    m_wake.notify_all();
}

void DeviceSession::Freeze(int forMs)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_frozenFrom = std::chrono::steady_clock::now();
    m_frozenUntil =
        forMs > 0 ? m_frozenFrom + std::chrono::milliseconds(forMs) : std::chrono::steady_clock::time_point::max();
    m_wake.notify_all();
}

// Blocks while the session is frozen; false when it is closed meanwhile.
bool DeviceSession::WaitWhileFrozen()
{
    std::unique_lock<std::mutex> guard(m_lock);
    for (;;)
    {
        if (m_closing)
            return false;
        const auto now = std::chrono::steady_clock::now();
        if (now < m_frozenFrom || now >= m_frozenUntil)
            return true;
        if (m_frozenUntil == std::chrono::steady_clock::time_point::max())
            m_wake.wait(guard);
        else
            m_wake.wait_until(guard, m_frozenUntil);
    }
}

// Forgets what is queued and takes it off the device's total. Session lock held.
void DeviceSession::DropQueue()
{
    m_server.RemoveQueued(m_outbox.size());
    m_outbox.clear();
}

void DeviceSession::CloseAfterFlush()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_closeAfterFlush = true;
    m_wake.notify_all();
}

bool DeviceSession::IsSubscribed(const std::string& upperName)
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_subscriptions.count(upperName) != 0;
}

void DeviceSession::Enqueue(const std::string& bytes)
{
    std::size_t total = 0;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_closing)
            return;
        if (m_outbox.size() + bytes.size() > kMaxBacklog)
        {
            // The client stopped reading: drop it instead of holding ever more memory for it.
            m_closing = true;
            shutdown(m_fd, SHUT_RDWR);
            DropQueue();
            m_wake.notify_all();
            return;
        }
        m_outbox += bytes;
        total = m_server.AddQueued(bytes.size());
        if (!m_holdWrites)
            m_wake.notify_all();
    }
    // Outside the session lock: the cap over all sessions looks at every session's queue.
    if (total > m_server.Options().maxQueuedBytes)
        m_server.EnforceQueueCap();
}

// While the reader answers the lines of one received chunk, the writer is not woken for each answer: everything
// queued meanwhile, answers and notifications in their order, goes out in one write when the chunk is done.
void DeviceSession::HoldWrites(bool hold)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_holdWrites = hold;
    if (!hold && !m_outbox.empty())
        m_wake.notify_all();
}

std::size_t DeviceSession::Backlog()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_outbox.size();
}

bool DeviceSession::SendAll(const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size())
    {
        ssize_t sent = send(m_fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        done += static_cast<std::size_t>(sent);
    }
    return true;
}

// Waits until there is something to send or to do; false when the session ends.
bool DeviceSession::WaitForWork(std::unique_lock<std::mutex>& guard)
{
    for (;;)
    {
        if (m_closing)
            return false;
        if (!m_outbox.empty())
            return true;
        if (m_closeAfterFlush)
            return false;
        if (m_logoutPending && std::chrono::steady_clock::now() >= m_logoutAt)
        {
            m_logoutPending = false;
            m_outbox = "!LOGOUT " + m_server.Options().logoutReason + "\n";
            m_server.AddQueued(m_outbox.size());
            m_closeAfterFlush = true;
            return true;
        }
        if (m_logoutPending)
            m_wake.wait_until(guard, m_logoutAt);
        else
            m_wake.wait(guard);
    }
}

void DeviceSession::WriteLoop()
{
    std::unique_lock<std::mutex> guard(m_lock);
    while (WaitForWork(guard))
    {
        std::string bytes;
        bytes.swap(m_outbox);
        m_server.RemoveQueued(bytes.size());
        guard.unlock();
        const bool sent = WaitWhileFrozen() && SendAll(bytes);
        guard.lock();
        if (!sent)
            break;
    }
    guard.unlock();
    Close();
    m_writerDone = true;
}

void DeviceSession::ReadLoop()
{
    std::string pending;
    std::size_t scanned = 0;  // bytes of pending already searched for a line feed
    bool discarding = false;  // dropping the rest of an over-long line up to its end
    char chunk[4096];
    while (!m_closing)
    {
        ssize_t got = recv(m_fd, chunk, sizeof(chunk), 0);
        // What arrives while frozen is handled only when the session comes back.
        if (got <= 0 || !WaitWhileFrozen())
            break;
        // A network path delays what arrives, not each answer: a batch of commands costs the delay once.
        if (m_server.Options().latencyMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(m_server.Options().latencyMs));
        pending.append(chunk, static_cast<std::size_t>(got));
        HoldWrites(true);
        HandleLines(pending, scanned, discarding);
        FlushReplies();
        HoldWrites(false);
    }
    // A client that only closed its sending side still gets the answers to what it sent.
    CloseAfterFlush();
    m_readerDone = true;
}

// Handles the complete lines of pending and keeps the rest. Only bytes not searched before are searched for a
// line feed, and a line longer than kMaxLineBytes is answered "*line too long" and dropped up to its end, so a
// client that never ends its line costs neither memory nor time.
void DeviceSession::HandleLines(std::string& pending, std::size_t& scanned, bool& discarding)
{
    std::size_t start = 0;
    std::string line;
    for (std::size_t lf; !m_closing && (lf = pending.find('\n', std::max(start, scanned))) != std::string::npos;
         start = lf + 1)
    {
        const std::size_t end = (lf > start && pending[lf - 1] == '\r') ? lf - 1 : lf;
        if (discarding)
            discarding = false;
        else if (end - start > kMaxLineBytes)
            Reply("*line too long");
        else
        {
            line.assign(pending, start, end - start);
            Handle(ValidUtf8(line));
        }
    }
    pending.erase(0, start);
    scanned = pending.size();
    if (pending.size() <= kMaxLineBytes)
        return;
    if (!discarding)
        Reply("*line too long");
    discarding = true;
    pending.clear();
    scanned = 0;
}

void DeviceSession::Handle(const std::string& line)
{
    const ServerOptions& options = m_server.Options();
    ++m_linesReceived;
    if (options.closeAfterLines > 0 && m_linesReceived >= options.closeAfterLines)
    {
        Close();
        return;
    }
    if (line.empty())
        return;
    if (line.find('\0') != std::string::npos)
    {
        // Text on the wire never holds NUL: no value may take one, and no answer echoes one.
        Reply("*NUL byte in line");
        return;
    }
    if (options.answerDelayMs > 0)
    {
        // Answers already made are not held back by the delay of this one.
        FlushReplies();
        HoldWrites(false);
        std::this_thread::sleep_for(std::chrono::milliseconds(options.answerDelayMs));
        HoldWrites(true);
    }
    std::optional<std::string> answer = Execute(line);
    if (answer)
        Reply(*answer);
}

// Adds an answer, with the configured extras around it, to the answers of the chunk being handled.
void DeviceSession::Reply(const std::string& answer)
{
    const ServerOptions& options = m_server.Options();
    for (int i = 0; i < options.plusLines; ++i)
        m_replies += "+working\n";
    m_replies += answer;
    m_replies += '\n';
    ++m_answers;
    if (options.garbageEvery > 0 && m_answers % options.garbageEvery == 0)
        m_replies += kGarbageLine;
    if (options.overlongAfter > 0 && m_answers == options.overlongAfter)
        m_replies.append(options.overlongBytes, 'x').append(1, '\n');
}

// Queues the answers made so far. Done before anything else is queued on the reader's behalf (a notification of
// its own write or subscription), so that the client receives everything in the order the device made it.
void DeviceSession::FlushReplies()
{
    if (m_replies.empty())
        return;
    Enqueue(m_replies);
    m_replies.clear();
}

// The answer to one line; none when the answer has already been queued.
std::optional<std::string> DeviceSession::Execute(const std::string& line)
{
    if (line == "FORCEREPLY")
        return "OK";
    // The commands made of a word and an argument: LOGIN and the queries.
    const std::size_t space = line.find(' ');
    const std::string_view word(line.data(), space == std::string::npos ? line.size() : space);
    if (word == "LOGIN")
        return Login(space == std::string::npos ? std::string() : line.substr(space + 1));
    if (!m_loggedIn)
        return "*not logged in";
    for (const char* query : {"range", "channels", "dims", "logscale", "step"})
    {
        if (space != std::string::npos && word == query)
            return m_server.Model().Query(query, line.substr(space + 1));
    }
    const std::size_t equal = line.find('=');
    if (equal != std::string::npos && equal > 0)
        return Write(line.substr(0, equal), line.substr(equal + 1));
    const std::string name = line.substr(0, line.size() - 1);
    if (line.back() == '!' && !name.empty())
        return Subscribe(name);
    if (line.back() == '?' && !name.empty())
        return Read(name);
    return "*unknown command " + line;
}

std::string DeviceSession::Login(const std::string& credentials)
{
    const ServerOptions& options = m_server.Options();
    if (options.loginMode == ServerOptions::LoginMode::RefuseQuestion)
        return "?";
    if (options.loginMode == ServerOptions::LoginMode::RefuseStar)
        return "*login refused";
    if (!options.login.empty() && credentials != options.login)
        return "*invalid user or password";
    m_loggedIn = true;
    if (options.logoutAfterMs > 0)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_logoutPending = true;
        m_logoutAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(options.logoutAfterMs);
        m_wake.notify_all();
    }
    return "OK";
}

std::optional<std::string> DeviceSession::Subscribe(const std::string& name)
{
    std::optional<std::string> refusal;
    // Under the model lock: no change can slip between the subscription and the current value sent with it.
    bool known = m_server.Model().With(name, [&](const VariableSpec& variable) {
        if (variable.pollOnly)
        {
            refusal = "*" + variable.name + " can not be subscribed";
            return;
        }
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_subscriptions.insert(UpperName(variable.name));
        }
        Reply("OK");
        FlushReplies();
        Enqueue("!" + variable.name + "=" + variable.value + "\n");
    });
    if (!known)
        return std::string("*unknown " + name);
    return refusal;
}

std::string DeviceSession::Read(const std::string& name)
{
    m_server.NoteRead();
    std::string value;
    if (!m_server.Model().Value(name, value))
        return "*unknown " + name;
    return value;
}

std::string DeviceSession::Write(const std::string& name, const std::string& value)
{
    FlushReplies();  // the write notifies its subscribers, this session among them
    std::string stored;
    switch (m_server.Model().Write(name, value, stored))
    {
        case DeviceModel::WriteResult::Stored:
            return stored;
        case DeviceModel::WriteResult::Unknown:
            return "*unknown " + name;
        case DeviceModel::WriteResult::ReadOnly:
            return "*read only " + name;
        case DeviceModel::WriteResult::NotANumber:
            return "*not a number: " + value;
    }
    return "*error";
}
}  // namespace devicesim
