// The connect walk shared by every platform: every resolved address in order, all of them within one time limit,
// and a stop flag that is looked at every few milliseconds.
#include <chrono>

#include "platform/socket.h"
#include "platform/socket_impl.h"

namespace
{
// The longest single wait, so a stop request is seen within about this many milliseconds.
constexpr int kStopSliceMs = 20;

using Clock = std::chrono::steady_clock;

int RemainingMs(Clock::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

bool StopRequested(const std::atomic<bool>* stop)
{
    // A null flag means no stop can be requested.
    return stop && stop->load(std::memory_order_acquire);
}

SocketConnectResult ConnectOne(const SocketAddress& address, Clock::time_point deadline, const std::atomic<bool>* stop,
                               SocketHandle& handle)
{
    bool connected = false;
    SocketHandle candidate = SocketStartConnect(address, connected);
    if (candidate == kNoSocket)
        return SocketConnectResult::Failed;
    SocketConnectResult result = SocketConnectResult::Failed;
    while (!connected)
    {
        if (StopRequested(stop))
        {
            result = SocketConnectResult::Stopped;
            break;
        }
        const int left = RemainingMs(deadline);
        // When the time is up, the state is forced to -1, which ends the wait as a failure.
        // Otherwise the wait lasts at most one slice: with 7 ms left, it waits 7 ms, not 20.
        const int state = left == 0 ? -1 : SocketWaitConnected(candidate, left < kStopSliceMs ? left : kStopSliceMs);
        if (state < 0)
            break;
        connected = state > 0;
    }
    // A connection that the finishing step rejects is closed and counts as Failed.
    if (connected && SocketFinishConnect(candidate))
    {
        handle = candidate;
        return SocketConnectResult::Connected;
    }
    SocketClose(candidate);
    return result;
}
}  // namespace

SocketConnectResult SocketConnect(const std::string& host, int port, int timeoutMs, const std::atomic<bool>* stop,
                                  SocketHandle& handle)
{
    handle = kNoSocket;
    if (StopRequested(stop))
        return SocketConnectResult::Stopped;
    // A timeout of zero or less puts the deadline at now, so only a connection made at once can
    // succeed.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 0);
    std::vector<SocketAddress> addresses;
    if (!SocketResolve(host, port, addresses))
        return SocketConnectResult::NoSuchHost;
    SocketConnectResult result = SocketConnectResult::Failed;
    for (const SocketAddress& address : addresses)
    {
        result = ConnectOne(address, deadline, stop, handle);
        // Only Failed moves on to the next address, and only while time is left. With no addresses
        // at all, the result stays Failed.
        if (result != SocketConnectResult::Failed || RemainingMs(deadline) == 0)
            break;
    }
    return result;
}
