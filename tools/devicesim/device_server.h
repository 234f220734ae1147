#pragma once
// DeviceServer: the device side of the protocol on a real TCP socket, serving any number of sessions at once over
// one DeviceModel. Each session has its own login state and subscriptions; every change of a variable (a client's
// write, a meter moving, a flood) is pushed as "!NAME=value" to every session subscribed to it.
//
// Fault injection for tests: answer delay, no greeting, '+' lines before answers, closing after N lines, garbage
// and over-long lines, "!LOGOUT reason", refused logins, a flood of notifications at a given rate, and sessions
// that freeze (go silent without closing, as a device that lost power or its path) and may come back.
//
// Start and Stop from one controlling thread; the other operations from any thread.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "device_model.h"

namespace devicesim
{
class DeviceSession;

struct ServerOptions
{
    enum class LoginMode
    {
        Accept,          // "OK" (for the configured login only, when one is set)
        RefuseStar,      // "*login refused"
        RefuseQuestion,  // "?"
    };

    std::string bind = "127.0.0.1";
    int port = 0;          // 0: a free port (see DeviceServer::Port)
    bool greeting = true;  // "READY" when a client connects
    std::string login;     // "user,password" accepted; empty: any
    LoginMode loginMode = LoginMode::Accept;
    int answerDelayMs = 0;    // before every answer
    int latencyMs = 0;        // before handling each chunk received, as a network path would delay it (0: none)
    int plusLines = 0;        // '+' lines before every answer
    int closeAfterLines = 0;  // close a session when it has sent this many lines (0: never)
    int garbageEvery = 0;     // a line of bytes that are not UTF-8 after every Nth answer (0: never)
    int overlongAfter = 0;    // an over-long line after the Nth answer (0: never)
    std::size_t overlongBytes = 128 * 1024;
    int logoutAfterMs = 0;  // "!LOGOUT reason" and a close this long after a login (0: never)
    std::string logoutReason = "maintenance";
    double floodRate = 0;  // notifications per second over floodNames (0: no flood; <0: as fast as possible)
    std::vector<std::string> floodNames;  // empty: every variable that can be subscribed
    int meterPeriodMs = 100;              // how often the VU meters move (0: never)
    int freezeAfterMs = 0;  // a session stops reading and writing, without closing, this long after it began (0: never)
    int freezeForMs = 0;    // and comes back after this long (0: stays frozen until it is closed)
    std::size_t maxSessions = 256;        // connections beyond this many are refused at once
    std::size_t maxQueuedBytes = 256u * 1024 * 1024;  // over all sessions; beyond it the longest queue is closed
};

class DeviceServer
{
public:
    DeviceServer(DeviceModel& model, const ServerOptions& options);
    ~DeviceServer();
    DeviceServer(const DeviceServer&) = delete;
    DeviceServer& operator=(const DeviceServer&) = delete;

    // Binds, listens and starts serving; false with a message when the address cannot be used.
    bool Start(std::string& error);
    // Closes every session and the listening socket and joins all threads. Start may be called again (same port).
    void Stop();

    int Port() const { return m_port; }
    const ServerOptions& Options() const { return m_options; }
    DeviceModel& Model() { return m_model; }
    // Sessions currently connected.
    std::size_t SessionCount();
    // Sessions that are logged in.
    std::size_t LoggedInCount();

    // Sends "!LOGOUT reason" to every session and closes them.
    void Logout(const std::string& reason);
    // Sends raw bytes to every session (tests: garbage, partial lines).
    void Broadcast(const std::string& bytes);
    // Starts or stops a flood at runtime (rate as in ServerOptions::floodRate).
    void StartFlood(double rate, const std::vector<std::string>& names);
    void StopFlood();
    // Notifications sent by the flood so far.
    std::uint64_t FloodCount() const { return m_floodCount.load(); }
    // Notifications a flood at a given rate was asked for and could not send in time (a subscriber lagged, or the
    // device could not produce them as fast); each second that falls short is also reported on standard error.
    std::uint64_t FloodShortfall() const { return m_floodShortfall.load(); }
    // Freezes every current session now: it stops reading and writing without closing, for forMs (0: until it is
    // closed).
    void Freeze(int forMs);
    // Read commands ("NAME?") answered so far, by all sessions.
    std::uint64_t ReadCount() const { return m_reads.load(); }

    // Called by the sessions: a read command is being answered.
    void NoteRead() { ++m_reads; }

    // Called by the sessions: a variable changed (model lock held).
    void OnChange(const std::string& name, const std::string& value);

    // Bytes queued for sending over all sessions. AddQueued returns the new total. Any thread.
    std::size_t AddQueued(std::size_t bytes) { return m_queued += bytes; }
    void RemoveQueued(std::size_t bytes) { m_queued -= bytes; }
    std::size_t QueuedBytes() const { return m_queued.load(); }
    // Closes the sessions with the longest queues until the total is within maxQueuedBytes. Any thread that holds
    // no session lock and not the sessions lock.
    void EnforceQueueCap();

private:
    void AcceptLoop();
    void AcceptOne();
    void PauseAccepting();
    bool AddSession(int fd);
    void ReapClosed(bool all);
    void MeterLoop();
    void FloodLoop(double rate, std::vector<std::string> names);
    bool FloodBlocked();
    void NoteFloodShortfall(double rate, std::uint64_t sentInSecond, double seconds);
    std::vector<std::shared_ptr<DeviceSession>> Sessions();

    DeviceModel& m_model;
    const ServerOptions m_options;
    int m_listen = -1;
    int m_port = 0;
    int m_listenerId = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_acceptThread;
    std::thread m_meterThread;

    std::atomic<std::size_t> m_queued{0};
    std::mutex m_capLock;             // one EnforceQueueCap at a time
    bool m_outOfDescriptors = false;  // accept thread only: the shortage has been logged

    std::mutex m_sessionsLock;  // guards m_sessions
    std::vector<std::shared_ptr<DeviceSession>> m_sessions;

    std::mutex m_floodLock;  // guards m_floodThread
    std::thread m_floodThread;
    std::atomic<bool> m_floodStop{false};
    std::atomic<std::uint64_t> m_floodCount{0};
    std::atomic<std::uint64_t> m_floodShortfall{0};
    std::atomic<std::uint64_t> m_reads{0};

    std::mutex m_waitLock;  // lets the background loops sleep until stopped
    std::condition_variable m_wake;
};
}  // namespace devicesim
