/*
 * Tests CTelnetClient against ScriptedPeer, a local server scripted to send, pause and close, and
 * CUnansweredPort, a port where connecting stays unanswered. Covers line splitting, async and
 * intermediate lines, batch reads, sending, keepalive, timeouts, stop requests and disconnects
 * from another thread. The result codes the tests expect are 0 for success, 1 for not connected or
 * a failed connect, 2 for a failed send, 4 for a failed or ended receive and 5 when no complete
 * line arrived in time.
 */
#include "protocol/telnet_client.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>
#include <vector>

#include "support/log_capture.h"
#include "support/scripted_peer.h"
#include "support/unanswered_port.h"
#include "support/wait_until.h"

namespace
{
using Clock = std::chrono::steady_clock;
using orvtest::CUnansweredPort;
using orvtest::ElapsedMs;
using orvtest::ScriptedPeer;

// One expected ReadLine result with the line it must give.
struct ReadStep
{
    int result;
    std::string line;  // UTF-8
};

// keepAsync is passed as ReadLine's second argument; expected lists the results of successive
// calls.
struct ReadCase
{
    const char* name;
    std::vector<std::string> chunks;  // sent with a pause between them
    bool keepAsync;
    std::vector<ReadStep> expected;
};

class ReadLineCases : public testing::TestWithParam<ReadCase>
{
};

// The line starts as "junk" so each step shows ReadLine sets it, even to empty on result 5.
TEST_P(ReadLineCases, ReturnsLinesAsTheyArrive)
{
    const ReadCase& c = GetParam();
    ScriptedPeer peer;
    for (std::size_t i = 0; i < c.chunks.size(); ++i)
        peer.Delay(i == 0 ? 0 : 100).Send(c.chunks[i]);
    peer.Start();
    CTelnetClient client;
    ASSERT_EQ(client.Connect("127.0.0.1", peer.Port()), 0);
    client.SetTimeout(2000);
    for (const ReadStep& step : c.expected)
    {
        wxString line = "junk";
        EXPECT_EQ(client.ReadLine(line, c.keepAsync), step.result);
        EXPECT_EQ(std::string(line.utf8_str()), step.line);
    }
}

// In LineSplitOverTwoSegments the first call returns 5 with only "HEL" received and the second
// joins the rest. CrLf shows only one CR is stripped before the LF. With keepAsync false, lines
// starting with ! or + are skipped and the call waits on for the next line.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadLineCases,
    testing::Values(
        ReadCase{"TwoLinesOneSegment", {"A=1\nB=2\n"}, false, {{0, "A=1"}, {0, "B=2"}}},
        ReadCase{"LineSplitOverTwoSegments", {"HEL", "LO\n"}, false, {{5, ""}, {0, "HELLO"}}},
        ReadCase{"CrLf", {"OK\r\nX\r\r\n"}, false, {{0, "OK"}, {0, "X\r"}}},
        ReadCase{"SkipsAsyncAndIntermediateInOneCall", {"!A=1\n+busy\nVALUE\n"}, false, {{0, "VALUE"}}},
        ReadCase{
            "KeepsAsyncAndIntermediate", {"!A=1\n+busy\nVALUE\n"}, true, {{0, "!A=1"}, {0, "+busy"}, {0, "VALUE"}}},
        ReadCase{"SkipThenWaitForTheNextSegment", {"!A=1\n", "B\n"}, false, {{0, "B"}}},
        ReadCase{"EmptyLine", {"\n\n"}, false, {{0, ""}, {0, ""}}},
        ReadCase{"Utf8", {"PRESET=Caf\xC3\xA9 \xE2\x82\xAC\n"}, false, {{0, "PRESET=Caf\xC3\xA9 \xE2\x82\xAC"}}}),
    [](const testing::TestParamInfo<ReadCase>& info) { return info.param.name; });

// After the first call, B is already buffered; with timeout 0 any wait would return 5, so success
// shows no receive happened.
TEST(TelnetClient, SecondLineOfASegmentNeedsNoWait)
{
    ScriptedPeer peer;
    peer.Send("A\nB\n").Start();
    CTelnetClient client;
    ASSERT_EQ(client.Connect("127.0.0.1", peer.Port()), 0);
    wxString line;
    ASSERT_EQ(client.ReadLine(line, false), 0);
    client.SetTimeout(0);  // a wait would now end at once with 5
    EXPECT_EQ(client.ReadLine(line, false), 0);
    EXPECT_EQ(line, "B");
}

// The batch read of the notification channel, on the connection it names.
class CBatchReader : public CTelnetClient
{
public:
    // An id of 0 means the current connection; any other id must match it for a read to happen.
    int ReadLines(std::vector<wxString>& lines, std::uint64_t id = 0)
    {
        return ReadLinesOn(id ? id : ConnectionId(), lines);
    }
    std::uint64_t Id() const { return ConnectionId(); }
};

// The first call waits only for data and returns every complete line received, empty and async
// ones included, keeping "PART" buffered. The second completes "PARTIAL" without its CR; a quiet
// 50 ms gives 5, and a wrong id gives 1 and adds nothing.
TEST(TelnetClient, BatchReadTakesEveryLineAlreadyReceivedAndWaitsOnlyForTheFirst)
{
    ScriptedPeer peer;
    peer.Send("!A=1\n+busy\n\nVALUE\nPART").Delay(100).Send("IAL\r\n").Start();
    CBatchReader client;
    ASSERT_EQ(client.Connect("127.0.0.1", peer.Port()), 0);
    client.SetTimeout(2000);
    std::vector<wxString> lines;
    ASSERT_EQ(client.ReadLines(lines), 0);
    EXPECT_EQ(lines, (std::vector<wxString>{"!A=1", "+busy", "", "VALUE"}));
    lines.clear();
    ASSERT_EQ(client.ReadLines(lines), 0);
    EXPECT_EQ(lines, std::vector<wxString>{"PARTIAL"});
    client.SetTimeout(50);
    lines.clear();
    EXPECT_EQ(client.ReadLines(lines), 5);
    EXPECT_EQ(client.ReadLines(lines, client.Id() + 1), 1) << "only the connection named is read";
    EXPECT_TRUE(lines.empty());
}

// Send appends a line feed only when one is missing and takes a printf-style format with
// positional arguments, so "%2$ls=%1$d" gives "GAIN=5". SendText sends its text as is, keeping
// "100%". An empty format sends a bare line; a null format fails with 2.
TEST(TelnetClient, SendsExactlyOneLineFeedAndUtf8)
{
    ScriptedPeer peer;
    peer.Start();
    CTelnetClient client;
    ASSERT_EQ(client.Connect("127.0.0.1", peer.Port()), 0);
    EXPECT_EQ(client.Send(L"FORCEREPLY"), 0);
    EXPECT_EQ(client.Send(L"ALREADY\n"), 0);
    EXPECT_EQ(client.Send(L"%2$ls=%1$d", 5, L"GAIN"), 0);
    EXPECT_EQ(client.SendText(wxString::FromUTF8("NAME=100% Caf\xC3\xA9")), 0);
    EXPECT_EQ(client.Send(L""), 0);
    EXPECT_EQ(client.Send(nullptr), 2);
    const std::vector<std::string> expected = {"FORCEREPLY", "ALREADY", "GAIN=5", "NAME=100% Caf\xC3\xA9", ""};
    // The peer reads on its own thread, so the test waits until all five lines have arrived.
    EXPECT_TRUE(orvtest::WaitUntil([&] { return peer.Received().size() >= expected.size(); }));
    EXPECT_EQ(peer.Received(), expected);
}

// Unconnected, Send and ReadLine return 1 and ReadLine clears the line; SetTimeout also returns 1
// yet keeps the value; repeated Disconnect calls are harmless.
TEST(TelnetClient, NotConnectedResults)
{
    CTelnetClient client;
    wxString line = "junk";
    EXPECT_FALSE(client.IsConnected());
    EXPECT_EQ(client.Send(L"A"), 1);
    EXPECT_EQ(client.ReadLine(line, false), 1);
    EXPECT_TRUE(line.empty());
    EXPECT_EQ(client.SetTimeout(300), 1);
    EXPECT_EQ(client.GetTimeout(), 300);
    client.Disconnect();
    client.Disconnect();
}

// The descriptor of this process whose peer is 127.0.0.1:port, -1 when there is none.
int ConnectedTo(int port)
{
    // Scans descriptors 3 to 1023 for a socket whose peer port matches; only the family and port
    // are compared.
    for (int fd = 3; fd < 1024; ++fd)
    {
        sockaddr_in peer = {};
        socklen_t length = sizeof(peer);
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) == 0 && peer.sin_family == AF_INET &&
            ntohs(peer.sin_port) == port)
            return fd;
    }
    return -1;
}

int TcpOption(int fd, int level, int name)
{
    int value = -1;
    socklen_t length = sizeof(value);
    EXPECT_EQ(getsockopt(fd, level, name, &value, &length), 0);
    return value;
}

// A dead path must fail a blocked receive within about 16 s, even on a connection where nothing is sent.
TEST(TelnetClient, EveryConnectionHasKeepAlive)
{
    ScriptedPeer peer;
    peer.Start();
    CTelnetClient client;
    ASSERT_EQ(client.Connect("127.0.0.1", peer.Port()), 0);
    const int fd = ConnectedTo(peer.Port());
    ASSERT_GE(fd, 0);
    EXPECT_EQ(TcpOption(fd, SOL_SOCKET, SO_KEEPALIVE), 1);
    EXPECT_EQ(TcpOption(fd, IPPROTO_TCP, TCP_KEEPIDLE), 10);
    EXPECT_EQ(TcpOption(fd, IPPROTO_TCP, TCP_KEEPINTVL), 2);
    EXPECT_EQ(TcpOption(fd, IPPROTO_TCP, TCP_KEEPCNT), 3);
}

// The timeout stored while unconnected governs the first read: the peer sends nothing, so ReadLine
// gives 5 after about 300 ms.
TEST(TelnetClient, TimeoutSetWhileClosedAppliesAfterConnecting)
{
    ScriptedPeer peer;
    peer.Start();
    CTelnetClient client;
    EXPECT_EQ(client.SetTimeout(300), 1);
    ASSERT_EQ(client.Connect("127.0.0.1", peer.Port()), 0);
    wxString line;
    const auto start = Clock::now();
    EXPECT_EQ(client.ReadLine(line, false), 5);
    EXPECT_GE(ElapsedMs(start), 290);
    EXPECT_LT(ElapsedMs(start), 2000);
}

// After the peer closes, each read returns 4 at once, well under the 2000 ms timeout, and the
// client stays connected.
TEST(TelnetClient, ClosedByThePeerIsAReceiveFailureEveryTime)
{
    ScriptedPeer peer;
    peer.Send("LAST\n").Close().Start();
    CTelnetClient client;
    ASSERT_EQ(client.Connect("127.0.0.1", peer.Port()), 0);
    client.SetTimeout(2000);
    wxString line;
    ASSERT_EQ(client.ReadLine(line, false), 0);
    const auto start = Clock::now();
    EXPECT_EQ(client.ReadLine(line, false), 4);
    EXPECT_EQ(client.ReadLine(line, false), 4) << "an ended stream must not look like a quiet one";
    EXPECT_LT(ElapsedMs(start), 1000);
    EXPECT_TRUE(client.IsConnected()) << "the owner decides when to disconnect";
}

// 100 KiB without a newline exceeds the 65536-byte limit; reads return 5 while it accumulates, so
// up to 200 are tried. The rest of that line, "tail" included, is discarded and the next line read
// is "OK", with one error naming the host and port.
TEST(TelnetClient, OverlongLineFailsTheReadOnceAndLaterLinesSurvive)
{
    orvtest::LogCapture log;
    ScriptedPeer peer;
    peer.Send(std::string(100 * 1024, 'x')).Send("tail\nOK\n").Start();
    CTelnetClient client;
    ASSERT_EQ(client.Connect("127.0.0.1", peer.Port()), 0);
    client.SetTimeout(2000);
    wxString line;
    int result = 5;
    for (int i = 0; i < 200 && result == 5; ++i)
        result = client.ReadLine(line, false);
    EXPECT_EQ(result, 4);
    const std::string expected =
        "Host 127.0.0.1:" + std::to_string(peer.Port()) + " sent a line longer than 65536 bytes";
    EXPECT_EQ(log.Count(expected, wxLOG_Error), 1) << log.Dump();
    for (int i = 0; i < 200 && (result = client.ReadLine(line, false)) == 5;)
        ++i;
    EXPECT_EQ(result, 0);
    EXPECT_EQ(line, "OK");
    // Without a level, the count covers every record, so the error was logged only once.
    EXPECT_EQ(log.Count("longer than"), 1);
}

// SIGPIPE is set to its default action, which would end the test program, so a send to the closed
// peer must fail without raising it.
TEST(TelnetClient, SendToAClosedPeerFailsWithoutSignal)
{
    struct sigaction previous = {};
    struct sigaction fatal = {};
    fatal.sa_handler = SIG_DFL;
    sigaction(SIGPIPE, &fatal, &previous);  // a SIGPIPE would now end the test program

    ScriptedPeer peer;
    peer.Close().Start();
    CTelnetClient client;
    ASSERT_EQ(client.Connect("127.0.0.1", peer.Port()), 0);
    ASSERT_TRUE(peer.WaitClientClosed());
    int result = 0;
    // Early sends may still succeed while the system buffers them; the loop runs until one fails,
    // at most 100 tries.
    for (int i = 0; i < 100 && result == 0; ++i)
    {
        result = client.Send(L"GAIN=%d", i);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(result, 2);
    sigaction(SIGPIPE, &previous, nullptr);
}

// A name in the .invalid domain never resolves, so Connect returns 1 and logs the host and port.
TEST(TelnetClient, ConnectFailures)
{
    orvtest::LogCapture log;
    CTelnetClient client;
    EXPECT_EQ(client.Connect("no-such-host.invalid", 3003), 1);
    EXPECT_TRUE(log.Contains("Error no such host no-such-host.invalid:3003", wxLOG_Error)) << log.Dump();

    int port;
    {
        // The peer's port is free again once this scope ends, so connecting to it is refused.
        ScriptedPeer gone;  // a port that was free a moment ago and has no listener now
        port = gone.Port();
    }
    log.Clear();
    // A refused connection returns 1 but logs nothing, leaving the report to the caller.
    EXPECT_EQ(client.Connect("127.0.0.1", port), 1);
    EXPECT_FALSE(client.IsConnected());
    EXPECT_TRUE(log.Records().empty()) << "the caller reports a refused connection: " << log.Dump();
}

TEST(TelnetClient, ConnectToAnAddressThatDoesNotAnswerIsBoundedByItsTimeout)
{
    CUnansweredPort silent;
    ASSERT_TRUE(silent.IsFull());
    CTelnetClient client;
    // With a 300 ms connect timeout Connect fails with 1 after between 250 and 2000 ms.
    client.SetConnectTimeout(300);
    const auto start = Clock::now();
    EXPECT_EQ(client.Connect("127.0.0.1", silent.Port()), 1);
    EXPECT_GE(ElapsedMs(start), 250);
    EXPECT_LT(ElapsedMs(start), 2000);
}

// A stop request from another thread after 100 ms ends a connect that could wait 30 s; the request
// stays set, so the next connect also fails until it is withdrawn.
TEST(TelnetClient, StopRequestEndsAConnectInProgress)
{
    CUnansweredPort silent;
    ASSERT_TRUE(silent.IsFull());
    CTelnetClient client;
    client.SetConnectTimeout(30000);
    const auto start = Clock::now();
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        client.SetStopRequested(true);
    });
    EXPECT_EQ(client.Connect("127.0.0.1", silent.Port()), 1);
    stopper.join();
    EXPECT_LT(ElapsedMs(start), 1000);

    ScriptedPeer peer;
    peer.Start();
    EXPECT_EQ(client.Connect("127.0.0.1", peer.Port()), 1) << "a stop request stays until it is withdrawn";
    client.SetStopRequested(false);
    EXPECT_EQ(client.Connect("127.0.0.1", peer.Port()), 0);
}

// Disconnect from the main thread must wake a reader blocked with a 10 s timeout, which then
// returns 4.
TEST(TelnetClient, DisconnectWakesABlockedReader)
{
    ScriptedPeer peer;
    peer.Start();
    CTelnetClient client;
    ASSERT_EQ(client.Connect("127.0.0.1", peer.Port()), 0);
    client.SetTimeout(10000);
    int result = -1;
    const auto start = Clock::now();
    std::thread reader([&] {
        wxString line;
        result = client.ReadLine(line, true);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    client.Disconnect();
    reader.join();
    EXPECT_EQ(result, 4);
    EXPECT_LT(ElapsedMs(start), 2000);
    EXPECT_FALSE(client.IsConnected());
}

// Connect, block a reader, disconnect from another thread and connect again at once, thousands of times: a reader
// must never use (or close) a descriptor that the system has meanwhile given to the new connection. Run under
// ThreadSanitizer, which reports any use of a descriptor racing with its close.
TEST(TelnetClient, DisconnectWhileReadingNeverTouchesAReusedDescriptor)
{
    ScriptedPeer peer;
    peer.StartEveryConnection();
    CTelnetClient client;
    client.SetTimeout(5000);
    constexpr int kCycles = 2000;
    int unexpected = 0;
    for (int cycle = 0; cycle < kCycles; ++cycle)
    {
        ASSERT_EQ(client.Connect("127.0.0.1", peer.Port()), 0) << "cycle " << cycle;
        // Atomics, because the reader thread writes these while the main thread reads them.
        std::atomic<int> result{-1};
        std::atomic<bool> reading{false};
        std::thread reader([&] {
            wxString line;
            reading = true;
            result = client.ReadLine(line, true);
        });
        // Vary the moment of the disconnect: before the read starts, while it enters its wait, while it waits.
        if (cycle % 3 != 0)
        {
            while (!reading)
                std::this_thread::yield();
            std::this_thread::sleep_for(std::chrono::microseconds(cycle % 3 == 2 ? 200 : 0));
        }
        client.Disconnect();
        reader.join();
        // 1 is accepted as well, for a disconnect that came before the read began.
        if (result != 4 && result != 1)
            ++unexpected;
    }
    EXPECT_EQ(unexpected, 0);
}
}  // namespace
