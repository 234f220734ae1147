/*
 * Serves the device over TCP: Start opens the listening socket, registers a model listener and
 * starts the accept, meter and optional flood threads; Stop ends them and closes every session.
 * The accept thread turns each connection into a DeviceSession kept in m_sessions under
 * m_sessionsLock, and other threads work on copies from Sessions. Model changes reach OnChange
 * through the listener and are queued to subscribed sessions. Background loops sleep on m_wake
 * under m_waitLock, so Stop wakes them at once.
 */
#include "device_server.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "device_session.h"

namespace devicesim
{
namespace
{
// The accept poll times out after this, so the loop sees m_stop and reaps ended sessions at least
// this often.
constexpr int kAcceptSliceMs = 50;
constexpr int kDescriptorPauseMs = 100;

// Binds only the first address getaddrinfo returns; SO_REUSEADDR lets a restart take the same port
// while old connections linger.
int OpenListener(const std::string& host, int port, std::string& error)
{
    addrinfo hints = {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV | AI_PASSIVE;
    addrinfo* addresses = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &addresses) != 0 || !addresses)
    {
        error = "cannot resolve " + host;
        return -1;
    }
    int fd = socket(addresses->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    if (fd < 0 || bind(fd, addresses->ai_addr, addresses->ai_addrlen) != 0 || listen(fd, 64) != 0)
    {
        error = "cannot listen on " + host + ":" + std::to_string(port) + ": " + std::strerror(errno);
        if (fd >= 0)
            close(fd);
        fd = -1;
    }
    freeaddrinfo(addresses);
    return fd;
}

// With port 0 the kernel picks the port, so it is read back; the address family decides where the
// field sits.
int BoundPort(int fd)
{
    sockaddr_storage address = {};
    socklen_t length = sizeof(address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
    return ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
}
}  // namespace

DeviceServer::DeviceServer(DeviceModel& model, const ServerOptions& options) : m_model(model), m_options(options) {}

DeviceServer::~DeviceServer()
{
    Stop();
}

bool DeviceServer::Start(std::string& error)
{
    // After a first Start m_port is nonzero, so a restart asks for the same port.
    m_listen = OpenListener(m_options.bind, m_port ? m_port : m_options.port, error);
    if (m_listen < 0)
        return false;
    m_port = BoundPort(m_listen);
    m_stop = false;
    m_listenerId =
        m_model.AddListener([this](const std::string& name, const std::string& value) { OnChange(name, value); });
    m_acceptThread = std::thread([this] { AcceptLoop(); });
    if (m_options.meterPeriodMs > 0)
        m_meterThread = std::thread([this] { MeterLoop(); });
    if (m_options.floodRate != 0)
        StartFlood(m_options.floodRate, m_options.floodNames);
    return true;
}

// m_stop is set under m_waitLock so a loop between checking it and waiting cannot miss the
// notification. The listening socket is closed only after the accept thread is joined.
void DeviceServer::Stop()
{
    {
        std::lock_guard<std::mutex> guard(m_waitLock);
        m_stop = true;
        m_wake.notify_all();
    }
    StopFlood();
    if (m_acceptThread.joinable())
        m_acceptThread.join();
    if (m_meterThread.joinable())
        m_meterThread.join();
    if (m_listen >= 0)
        close(m_listen);
    m_listen = -1;
    ReapClosed(true);
    if (m_listenerId)
        m_model.RemoveListener(m_listenerId);
    m_listenerId = 0;
}

void DeviceServer::AcceptLoop()
{
    while (!m_stop)
    {
        ReapClosed(false);
        pollfd entry = {m_listen, POLLIN, 0};
        if (poll(&entry, 1, kAcceptSliceMs) > 0)
            AcceptOne();
    }
}

void DeviceServer::AcceptOne()
{
    // Other accept errors just return; the next poll tries again.
    int fd = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
    {
        // The pending connection stays in the backlog, so polling again would return at once: wait instead.
        if (errno == EMFILE || errno == ENFILE)
            PauseAccepting();
        return;
    }
    // Reset so a later shortage is logged again.
    m_outOfDescriptors = false;
    // Closed sessions not yet reaped are not counted.
    if (SessionCount() >= m_options.maxSessions)
    {
        std::fprintf(stderr, "varnekorvsim: refused a connection: %zu sessions are open\n", m_options.maxSessions);
        close(fd);
        return;
    }
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    if (!AddSession(fd))
        std::fprintf(stderr, "varnekorvsim: refused a connection: no thread can be created for it\n");
}

// Logs once per run of shortages and sleeps up to kDescriptorPauseMs, waking early on Stop.
void DeviceServer::PauseAccepting()
{
    if (!m_outOfDescriptors)
        std::fprintf(stderr, "varnekorvsim: out of file descriptors; not accepting connections for %d ms\n",
                     kDescriptorPauseMs);
    m_outOfDescriptors = true;
    std::unique_lock<std::mutex> guard(m_waitLock);
    m_wake.wait_for(guard, std::chrono::milliseconds(kDescriptorPauseMs), [this] { return m_stop.load(); });
}

// The session is listed before it starts, so that it sees every change once its client has subscribed.
bool DeviceServer::AddSession(int fd)
{
    // If Start fails, the session is taken out of the list again.
    auto session = std::make_shared<DeviceSession>(fd, *this);
    {
        std::lock_guard<std::mutex> guard(m_sessionsLock);
        m_sessions.push_back(session);
    }
    if (session->Start())
        return true;
    std::lock_guard<std::mutex> guard(m_sessionsLock);
    m_sessions.erase(std::find(m_sessions.begin(), m_sessions.end(), session));
    return false;
}

// Each pass closes the open session with the largest backlog and rechecks the total; closed
// sessions count as empty, so the loop also ends once no open session has anything queued. With a
// cap of 100 and queues of 80 and 50, the 80-byte one closes first.
void DeviceServer::EnforceQueueCap()
{
    std::lock_guard<std::mutex> guard(m_capLock);
    while (m_queued.load() > m_options.maxQueuedBytes)
    {
        std::shared_ptr<DeviceSession> longest;
        std::size_t most = 0;
        for (auto& session : Sessions())
        {
            const std::size_t backlog = session->IsClosed() ? 0 : session->Backlog();
            if (backlog > most)
                most = backlog, longest = session;
        }
        if (!longest)
            return;
        std::fprintf(stderr,
                     "varnekorvsim: closed the session with the longest queue (%zu bytes): all queues passed %zu "
                     "bytes\n",
                     most, m_options.maxQueuedBytes);
        longest->Close();
    }
}

// Forgets sessions whose threads have ended (all of them, closing them first, when stopping).
void DeviceServer::ReapClosed(bool all)
{
    std::vector<std::shared_ptr<DeviceSession>> ended;
    {
        std::lock_guard<std::mutex> guard(m_sessionsLock);
        auto keep = [all](const std::shared_ptr<DeviceSession>& session) { return !all && !session->IsFinished(); };
        // Survivors keep their order; ended sessions move to the tail, which is cut off.
        auto split = std::stable_partition(m_sessions.begin(), m_sessions.end(), keep);
        ended.assign(split, m_sessions.end());
        m_sessions.erase(split, m_sessions.end());
    }
    for (auto& session : ended)
        session->Close();
    ended.clear();  // joins their threads, outside the lock
}

// A copy, so callers iterate without m_sessionsLock and each session stays alive while used.
std::vector<std::shared_ptr<DeviceSession>> DeviceServer::Sessions()
{
    std::lock_guard<std::mutex> guard(m_sessionsLock);
    return m_sessions;
}

std::size_t DeviceServer::SessionCount()
{
    std::size_t count = 0;
    for (auto& session : Sessions())
        count += session->IsClosed() ? 0 : 1;
    return count;
}

std::size_t DeviceServer::LoggedInCount()
{
    std::size_t count = 0;
    for (auto& session : Sessions())
        count += (!session->IsClosed() && session->IsLoggedIn()) ? 1 : 0;
    return count;
}

// Runs under the model lock. The name is upper-cased only for the subscription check; the line
// keeps the configured spelling, so Gain set to -3.0 goes out as "!Gain=-3.0" to sessions
// subscribed to GAIN.
void DeviceServer::OnChange(const std::string& name, const std::string& value)
{
    const std::string upper = UpperName(name);
    const std::string line = "!" + name + "=" + value + "\n";
    // Queued outside the sessions lock: a queue that passes the cap over all sessions looks at every session.
    std::vector<std::shared_ptr<DeviceSession>> subscribers;
    {
        std::lock_guard<std::mutex> guard(m_sessionsLock);
        for (auto& session : m_sessions)
        {
            if (!session->IsClosed() && session->IsSubscribed(upper))
                subscribers.push_back(session);
        }
    }
    for (auto& session : subscribers)
        session->Enqueue(line);
}

void DeviceServer::Logout(const std::string& reason)
{
    for (auto& session : Sessions())
    {
        session->Enqueue("!LOGOUT " + reason + "\n");
        session->CloseAfterFlush();
    }
}

void DeviceServer::Broadcast(const std::string& bytes)
{
    for (auto& session : Sessions())
        session->Enqueue(bytes);
}

void DeviceServer::MeterLoop()
{
    // The wait has no predicate, so an early wake only animates early; the lock is released around
    // AnimateMeters so Stop can take it meanwhile.
    std::unique_lock<std::mutex> guard(m_waitLock);
    while (!m_stop)
    {
        m_wake.wait_for(guard, std::chrono::milliseconds(m_options.meterPeriodMs));
        if (m_stop)
            break;
        guard.unlock();
        m_model.AnimateMeters();
        guard.lock();
    }
}
// Only sessions listed at the call freeze; later connections do not.
void DeviceServer::Freeze(int forMs)
{
    for (const auto& session : Sessions())
        session->Freeze(forMs);
}
}  // namespace devicesim
