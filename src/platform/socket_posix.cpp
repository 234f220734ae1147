/*
 * Implements the platform socket calls on POSIX descriptors, with errno as the error channel. A
 * connection takes three calls in order: SocketStartConnect begins a non-blocking connect,
 * SocketWaitConnected polls until it completes or fails, and SocketFinishConnect disables Nagle
 * and makes the socket blocking again for the sends and receives that follow.
 */
#include "platform/socket.h"
#include "platform/socket_impl.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace
{
bool SetBlocking(int fd, bool blocking)
{
    int flags = fcntl(fd, F_GETFL, 0);
    if (flags < 0)
        return false;
    flags = blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
    return fcntl(fd, F_SETFL, flags) == 0;
}

// The system counts keep-alive times in whole seconds, at least one.
int WholeSeconds(int ms)
{
    // Rounds up: 1500 ms gives (1500 + 999) / 1000 = 2 s, while 1000 ms and below, zero and
    // negative values all give 1 s.
    return ms > 1000 ? (ms + 999) / 1000 : 1;
}
}  // namespace

bool SocketResolve(const std::string& host, int port, std::vector<SocketAddress>& addresses)
{
    addrinfo hints = {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = 0;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    // On failure the vector is left as it was; on success the entries are appended, not put in
    // place of earlier ones.
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found)
        return false;
    for (const addrinfo* entry = found; entry; entry = entry->ai_next)
    {
        const auto* bytes = reinterpret_cast<const unsigned char*>(entry->ai_addr);
        // The address bytes are copied because the list they live in is freed below.
        addresses.push_back({entry->ai_family, entry->ai_socktype, entry->ai_protocol,
                             std::vector<unsigned char>(bytes, bytes + entry->ai_addrlen)});
    }
    freeaddrinfo(found);
    return true;
}

SocketHandle SocketStartConnect(const SocketAddress& address, bool& connected)
{
    int fd = socket(address.family, address.type | SOCK_CLOEXEC, address.protocol);
    if (fd < 0)
        return kNoSocket;
    if (SetBlocking(fd, false))
    {
        const auto* target = reinterpret_cast<const sockaddr*>(address.address.data());
        // connected is true only when the connect completes at once; EINPROGRESS means it goes on
        // in the background and the caller waits with SocketWaitConnected.
        connected = connect(fd, target, static_cast<socklen_t>(address.address.size())) == 0;
        if (connected || errno == EINPROGRESS)
            return fd;
    }
    close(fd);
    return kNoSocket;
}

int SocketWaitConnected(SocketHandle handle, int timeoutMs)
{
    pollfd entry = {static_cast<int>(handle), POLLOUT, 0};
    // Returns 1 once connected, 0 when the time runs out or the wait is interrupted (the caller
    // may wait again), and -1 on failure.
    int ready = poll(&entry, 1, timeoutMs);
    if (ready < 0)
        return errno == EINTR ? 0 : -1;
    if (ready == 0)
        return 0;
    int error = 0;
    socklen_t length = sizeof(error);
    // Writable alone does not mean connected: SO_ERROR holds the result of the background connect,
    // non-zero when it was refused or failed.
    if (getsockopt(static_cast<int>(handle), SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0)
        return -1;
    return 1;
}

bool SocketFinishConnect(SocketHandle handle)
{
    const int fd = static_cast<int>(handle);
    int one = 1;
    // Commands are single short lines: send them at once rather than waiting to fill a segment.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    return SetBlocking(fd, true);
}

bool SocketSendAll(SocketHandle handle, const char* data, std::size_t size)
{
    while (size > 0)
    {
        // MSG_NOSIGNAL: a peer that has gone is a failed send, not a SIGPIPE that ends the program.
        ssize_t sent = send(static_cast<int>(handle), data, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        data += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

SocketWaitResult SocketWaitReadable(SocketHandle handle, int timeoutMs)
{
    pollfd entry = {static_cast<int>(handle), POLLIN, 0};
    // A negative or zero time-out polls without waiting; an interrupted poll counts as a time-out
    // so that the caller just tries again.
    int ready = poll(&entry, 1, timeoutMs > 0 ? timeoutMs : 0);
    if (ready < 0)
        return errno == EINTR ? SocketWaitResult::TimedOut : SocketWaitResult::Failed;
    if (ready == 0)
        return SocketWaitResult::TimedOut;
    // POLLHUP and POLLERR count as readable: the receive that follows reports the end or the error.
    return SocketWaitResult::Readable;
}

long SocketPendingBytes(SocketHandle handle)
{
    int pending = 0;
    if (ioctl(static_cast<int>(handle), FIONREAD, &pending) != 0)
        return -1;
    return pending;
}

long SocketReceive(SocketHandle handle, char* data, std::size_t size)
{
    for (;;)
    {
        ssize_t got = recv(static_cast<int>(handle), data, size, 0);
        if (got < 0 && errno == EINTR)
            continue;
        // 0 is the end of the stream, -1 an error left in errno.
        return static_cast<long>(got);
    }
}

int SocketLastError()
{
    return errno;
}

bool SocketLastErrorIsTimeout()
{
    // A receive that runs past SO_RCVTIMEO shows as EAGAIN or EWOULDBLOCK on a blocking socket.
    return errno == EAGAIN || errno == EWOULDBLOCK;
}

bool SocketSetReceiveTimeout(SocketHandle handle, int timeoutMs)
{
    if (timeoutMs < 0)
        timeoutMs = 0;
    timeval value = {};
    value.tv_sec = timeoutMs / 1000;
    // 2500 ms gives 2 s and 500000 us; 0, which negative input becomes too, means receives wait
    // without limit.
    value.tv_usec = (timeoutMs % 1000) * 1000;
    return setsockopt(static_cast<int>(handle), SOL_SOCKET, SO_RCVTIMEO, &value, sizeof(value)) == 0;
}

bool SocketSetKeepAlive(SocketHandle handle, const SocketKeepAlive& settings)
{
    const int fd = static_cast<int>(handle);
    const int on = 1;
    const int idle = WholeSeconds(settings.idleMs);
    const int interval = WholeSeconds(settings.intervalMs);
    const int count = settings.count > 0 ? settings.count : 1;
    // The options are set in order and the first refusal ends the chain; the ones set before it
    // stay in effect.
    return setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof(on)) == 0 &&
           setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof(idle)) == 0 &&
           setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof(interval)) == 0 &&
           setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &count, sizeof(count)) == 0;
}

void SocketShutdown(SocketHandle handle)
{
    // Shuts both directions without closing, so a thread blocked on the socket is woken while the
    // descriptor number stays taken until SocketClose.
    shutdown(static_cast<int>(handle), SHUT_RDWR);
}

void SocketClose(SocketHandle handle)
{
    close(static_cast<int>(handle));
}
