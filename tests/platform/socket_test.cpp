/*
 * Tests SocketSetKeepAlive on fresh unconnected TCP sockets by reading each option back with
 * getsockopt, showing how millisecond settings become the whole seconds the system keeps.
 */
#include "platform/socket.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace
{
// Returns -1 when getsockopt fails, which the EXPECT also records.
int Option(int fd, int level, int name)
{
    int value = -1;
    socklen_t length = sizeof(value);
    EXPECT_EQ(getsockopt(fd, level, name, &value, &length), 0);
    return value;
}

// Settings in milliseconds and a probe count, with the values the system is expected to report.
struct KeepAliveCase
{
    SocketKeepAlive settings;
    int idleSeconds;
    int intervalSeconds;
    int count;
};

// The system counts in whole seconds: times are rounded up, never to zero (which it would refuse).
TEST(Socket, KeepAliveIsSetInWholeSeconds)
{
    // Traced: 10000 and 2000 ms give 10 and 2 s; 1500 rounds up to 2 and 200 up to 1; 0 and -5
    // both become 1, as does a count of 0.
    const KeepAliveCase cases[] = {
        {{10000, 2000, 3}, 10, 2, 3},
        {{1500, 200, 1}, 2, 1, 1},
        {{0, -5, 0}, 1, 1, 1},
    };
    for (const KeepAliveCase& c : cases)
    {
        // A new socket per case keeps one case's options from showing in the next.
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        ASSERT_TRUE(SocketSetKeepAlive(fd, c.settings)) << c.settings.idleMs;
        EXPECT_EQ(Option(fd, SOL_SOCKET, SO_KEEPALIVE), 1);
        EXPECT_EQ(Option(fd, IPPROTO_TCP, TCP_KEEPIDLE), c.idleSeconds) << c.settings.idleMs;
        EXPECT_EQ(Option(fd, IPPROTO_TCP, TCP_KEEPINTVL), c.intervalSeconds) << c.settings.intervalMs;
        EXPECT_EQ(Option(fd, IPPROTO_TCP, TCP_KEEPCNT), c.count) << c.settings.count;
        close(fd);
    }
}

// On a closed descriptor the setsockopt calls fail, so the call must return false.
TEST(Socket, KeepAliveOnAClosedHandleFails)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    close(fd);
    EXPECT_FALSE(SocketSetKeepAlive(fd, {10000, 2000, 3}));
}
}  // namespace
