#include "support/loopback.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace orvtest
{
namespace
{
sockaddr_in LoopbackAddress(int port)
{
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    return address;
}

// True only when poll reports the descriptor ready within the time. A poll error (-1) and a
// time-out (0) both count as not readable. A negative timeoutMs makes poll wait without limit.
bool IsReadable(int fd, int timeoutMs)
{
    pollfd entry = {fd, POLLIN, 0};
    return poll(&entry, 1, timeoutMs) > 0;
}
}  // namespace

// The cast rounds toward zero, so 1.9 ms left gives 1. Clamping to 0 keeps a passed deadline from
// becoming a negative poll timeout, which would wait forever.
int MsLeft(std::chrono::steady_clock::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

int ListenOnLoopback(int backlog, int& port)
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    // Port 0 lets the kernel choose a free port; getsockname afterwards reads back which one it
    // chose.
    sockaddr_in address = LoopbackAddress(0);
    socklen_t length = sizeof(address);
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(fd, backlog) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    {
        if (fd >= 0)
            close(fd);
        return -1;
    }
    port = ntohs(address.sin_port);
    return fd;
}

int AcceptWithin(int listening, int timeoutMs)
{
    if (!IsReadable(listening, timeoutMs))
        return -1;
    return accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
}

int ConnectToLoopback(int port, int timeoutMs)
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    // Splits milliseconds into seconds and microseconds, e.g. 2500 gives {2, 500000}.
    timeval limit = {timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof(limit));
    sockaddr_in address = LoopbackAddress(port);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
    {
        close(fd);
        return -1;
    }
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    return fd;
}

bool SendAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size())
    {
        // MSG_NOSIGNAL turns a send to a closed peer into an error return instead of SIGPIPE. A
        // partial send only advances done, and the loop sends the rest.
        ssize_t sent = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        done += static_cast<std::size_t>(sent);
    }
    return true;
}

int ReceiveSome(int fd, std::string& pending, int timeoutMs)
{
    if (fd < 0)
        return -1;
    if (!IsReadable(fd, timeoutMs))
        return 0;
    char chunk[65536];
    ssize_t got = recv(fd, chunk, sizeof(chunk), 0);
    // 0 is the peer's orderly close and a negative value is a failure; both map to -1 so callers
    // stop reading.
    if (got <= 0)
        return -1;
    pending.append(chunk, static_cast<std::size_t>(got));
    return 1;
}

bool TakeLine(std::string& pending, std::string& line)
{
    const std::size_t lf = pending.find('\n');
    if (lf == std::string::npos)
        return false;
    // Erasing lf + 1 also drops the LF, e.g. pending "ab\r\ncd" gives line "ab\r" and leaves "cd".
    line = pending.substr(0, lf);
    pending.erase(0, lf + 1);
    return true;
}

bool ReadLineWithin(int fd, std::string& pending, std::string& line, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!TakeLine(pending, line))
    {
        // The remaining time shrinks on each pass, so several partial chunks still share the one
        // deadline.
        if (ReceiveSome(fd, pending, MsLeft(deadline)) <= 0)
            return false;
    }
    return true;
}
}  // namespace orvtest
