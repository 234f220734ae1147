// The Winsock side of the sockets layer on loopback: a listener of the test's own, made with Winsock directly.
#include "platform/socket.h"
#include "platform/socket_layer.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace
{
using Clock = std::chrono::steady_clock;

// A listening socket on 127.0.0.1 with an ephemeral port.
class CListener
{
public:
    // Binding to a zeroed port lets the system pick a free one; getsockname reads it back in
    // network order, hence ntohs.
    CListener()
    {
        m_socket = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int length = sizeof(address);
        bind(m_socket, reinterpret_cast<sockaddr*>(&address), length);
        // The backlog holds a connection until Accept takes it, so SocketConnect can finish first.
        listen(m_socket, 4);
        getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
    }
    // Closes the last accepted peer as well as the listening socket.
    ~CListener()
    {
        if (m_peer != INVALID_SOCKET)
            closesocket(m_peer);
        closesocket(m_socket);
    }
    int Port() const { return m_port; }
    // Blocks until a client connects; only the latest accepted socket is kept for closing.
    SOCKET Accept()
    {
        m_peer = accept(m_socket, nullptr, nullptr);
        return m_peer;
    }

private:
    SOCKET m_socket = INVALID_SOCKET;
    SOCKET m_peer = INVALID_SOCKET;
    int m_port = 0;
};

class SocketWinTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartSocketLayer());
        m_listener = std::make_unique<CListener>();
    }
    // Undoes SetUp in reverse: the client handle and the listener's Winsock sockets are closed
    // before StopSocketLayer runs.
    void TearDown() override
    {
        if (m_handle != kNoSocket)
            SocketClose(m_handle);
        m_listener.reset();
        StopSocketLayer();
    }
    // Connects to the listener and accepts: the peer's socket.
    SOCKET Connect()
    {
        // A 5000 ms connect limit and no stop flag; the connection then waits in the backlog for
        // Accept.
        EXPECT_EQ(SocketConnect("127.0.0.1", m_listener->Port(), 5000, nullptr, m_handle),
                  SocketConnectResult::Connected);
        return m_listener->Accept();
    }

    std::unique_ptr<CListener> m_listener;  // made once the socket layer runs
    SocketHandle m_handle = kNoSocket;
};
}  // namespace

TEST_F(SocketWinTest, SendsReceivesAndCountsPendingBytes)
{
    SOCKET peer = Connect();
    ASSERT_NE(peer, INVALID_SOCKET);
    ASSERT_TRUE(SocketSendAll(m_handle, "READY?\r\n", 8));
    char got[16] = {};
    // MSG_WAITALL makes recv wait for all 8 bytes, so a send split across segments still compares
    // whole.
    EXPECT_EQ(recv(peer, got, 8, MSG_WAITALL), 8);
    EXPECT_EQ(std::string(got, 8), "READY?\r\n");
    send(peer, "OK\r\n", 4, 0);
    // After the peer's 4-byte reply, the pending count is 4 before the receive and 0 once the
    // receive has drained the line.
    EXPECT_EQ(SocketWaitReadable(m_handle, 5000), SocketWaitResult::Readable);
    EXPECT_EQ(SocketPendingBytes(m_handle), 4);
    char line[8] = {};
    EXPECT_EQ(SocketReceive(m_handle, line, sizeof(line)), 4);
    EXPECT_EQ(std::string(line, 4), "OK\r\n");
    EXPECT_EQ(SocketPendingBytes(m_handle), 0);
    // Only checks that these keep-alive settings are accepted on a connected socket.
    EXPECT_TRUE(SocketSetKeepAlive(m_handle, {10000, 2000, 3}));
    closesocket(peer);
}

TEST_F(SocketWinTest, WaitAndReceiveTimeOut)
{
    ASSERT_NE(Connect(), INVALID_SOCKET);
    auto start = Clock::now();
    // Nothing is sent, so the wait must run out; the 150 ms lower bound leaves 50 ms of slack for
    // timer granularity.
    EXPECT_EQ(SocketWaitReadable(m_handle, 200), SocketWaitResult::TimedOut);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(150));
    ASSERT_TRUE(SocketSetReceiveTimeout(m_handle, 200));
    char byte = 0;
    start = Clock::now();
    // With a 200 ms receive timeout and no data, the receive fails with -1 and a timeout error;
    // the 5 s bound shows it did not block.
    EXPECT_EQ(SocketReceive(m_handle, &byte, 1), -1);
    EXPECT_TRUE(SocketLastErrorIsTimeout()) << SocketLastError();
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
}

TEST_F(SocketWinTest, ShutdownWakesABlockedReceiver)
{
    ASSERT_NE(Connect(), INVALID_SOCKET);
    // A value SocketReceive does not return, so the value read after join is the receive's own
    // result.
    std::atomic<long> received{-2};
    std::thread reader([&] {
        char byte = 0;
        received = SocketReceive(m_handle, &byte, 1);
    });
    // The reader is blocked or about to be: either way the shutdown ends its receive.
    while (SocketWaitReadable(m_handle, 50) != SocketWaitResult::TimedOut)
    {
    }
    const auto start = Clock::now();
    SocketShutdown(m_handle);
    reader.join();
    // Both 0 for an orderly end and -1 for an error count as woken.
    EXPECT_LE(received.load(), 0);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
}

TEST_F(SocketWinTest, ConnectFailuresAreToldApart)
{
    // The port of a listener just closed: nothing listens there, so the connect is refused and
    // reported as Failed, not NoSuchHost.
    int refusedPort = 0;
    {
        CListener closed;
        refusedPort = closed.Port();
    }
    SocketHandle handle = kNoSocket;
    EXPECT_EQ(SocketConnect("127.0.0.1", refusedPort, 5000, nullptr, handle), SocketConnectResult::Failed);
    EXPECT_EQ(handle, kNoSocket);
    // Names under .invalid never resolve, so this failure comes from the resolver, not from the
    // connection.
    EXPECT_EQ(SocketConnect("no-such-host.invalid", 3003, 5000, nullptr, handle), SocketConnectResult::NoSuchHost);
    // A stop flag that is already set ends the connect even though the listener is there, and the
    // handle stays kNoSocket.
    const std::atomic<bool> stop{true};
    EXPECT_EQ(SocketConnect("127.0.0.1", m_listener->Port(), 5000, &stop, handle), SocketConnectResult::Stopped);
    EXPECT_EQ(handle, kNoSocket);
}

// Names go to the wide resolver after a strict UTF-8 conversion: a name in other bytes is no host at all.
TEST_F(SocketWinTest, LocalNamesResolveAndBrokenTextDoesNot)
{
    SocketHandle handle = kNoSocket;
    // localhost must reach the loopback listener; the handle is closed so the calls below start
    // without an open socket.
    EXPECT_EQ(SocketConnect("localhost", m_listener->Port(), 5000, nullptr, handle), SocketConnectResult::Connected);
    SocketClose(handle);
    EXPECT_EQ(SocketConnect("bad\xff\xfehost", m_listener->Port(), 5000, nullptr, handle),
              SocketConnectResult::NoSuchHost);
    // The explicit length keeps the embedded NUL in the name, and such a name must fail to
    // resolve.
    EXPECT_EQ(SocketConnect(std::string("local\0host", 10), m_listener->Port(), 5000, nullptr, handle),
              SocketConnectResult::NoSuchHost);
}
