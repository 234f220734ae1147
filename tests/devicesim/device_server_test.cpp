/*
 * Tests DeviceServer over real TCP connections with RawLineClient, which sends raw lines and reads
 * answers. A session sees a READY greeting, sends FORCEREPLY and LOGIN, and then sends line
 * commands: NAME? reads, NAME=value writes, NAME! subscribes, and "kind NAME" asks about an
 * attribute. Each command gets one answer line; errors start with '*' and notifications with '!'.
 * Simulator pairs a model loaded from kConfig with a started server and performs the session
 * opening. Parameterised suites switch on the ServerOptions fault settings one at a time; later
 * tests cover line limits, UTF-8 repair, session and queue caps, and the panel's own protocol
 * classes.
 */
#include "device_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>

#include "protocol/orvanta_notify.h"
#include "support/log_capture.h"
#include "support/raw_line_client.h"
#include "support/wait_until.h"

namespace
{
using devicesim::DeviceModel;
using devicesim::DeviceServer;
using devicesim::ServerOptions;
using orvtest::RawLineClient;
using Clock = std::chrono::steady_clock;
using orvtest::ElapsedMs;

// MUTE is a 0/1 number, EMPTY is text with no value, VU_OUT is a two-channel meter, and
// TEMPERATURE is read only.
const char kConfig[] =
    "GAIN_IN 0.0 range=-24;12 step=0.5\n"
    "XOVER_FREQ 1000 range=20;20000 step=1 logscale\n"
    "MUTE 0 range=0;1 step=1\n"
    "PRESET_NAME \"Talk Radio\"\n"
    "EMPTY \"\"\n"
    "VU_OUT \"\" range=-60;0 channels=2 dims=L;R vu\n"
    "TEMPERATURE 41.5 readonly poll\n";

// A simulator on a free loopback port over a fresh model.
class Simulator
{
public:
    explicit Simulator(ServerOptions options = ServerOptions())
    {
        std::string error;
        EXPECT_TRUE(m_model.Load(kConfig, error)) << error;
        // A period of exactly 100 is replaced with 0 here. Tests that leave the period alone
        // therefore run with 0, and only a test that picks another value, such as 20 below, keeps
        // its own.
        options.meterPeriodMs = options.meterPeriodMs == 100 ? 0 : options.meterPeriodMs;
        m_server = std::make_unique<DeviceServer>(m_model, options);
        EXPECT_TRUE(m_server->Start(error)) << error;
    }
    DeviceServer& Server() { return *m_server; }
    int Port() const { return m_server->Port(); }

    // Connects and performs the greeting, the handshake and the login.
    bool Session(RawLineClient& client, const std::string& login = "guest,guest")
    {
        std::string line;
        // Session fails unless READY is the first line, so the NoGreeting case connects without
        // it.
        if (!client.Connect(Port()) || !client.ReadLine(line) || line != "READY")
            return false;
        // LOGIN is only sent after FORCEREPLY has been answered with OK.
        return client.Ask("FORCEREPLY") == "OK" && client.Ask("LOGIN " + login) == "OK";
    }

private:
    DeviceModel m_model;
    // Declared after m_model, so the server is destroyed before the model it was built with.
    std::unique_ptr<DeviceServer> m_server;
};

TEST(DeviceServer, AnswersEveryCommandOfTheGrammar)
{
    Simulator simulator;
    RawLineClient client;
    ASSERT_TRUE(simulator.Session(client));
    // Names are matched without regard to case, 40 is clamped to 12, text is stored as sent, and
    // EMPTY answers an empty line. A poll-only read-only variable cannot be subscribed, and an
    // unknown name gets the same answer for ?, ! and =.
    const std::vector<std::pair<std::string, std::string>> exchanges = {
        {"FORCEREPLY", "OK"},
        {"GAIN_IN?", "0.0"},
        {"gain_in?", "0.0"},
        {"GAIN_IN=3.5", "3.5"},
        {"GAIN_IN=40", "12"},
        {"GAIN_IN=loud", "*not a number: loud"},
        {"PRESET_NAME=Caf\xC3\xA9 FM", "Caf\xC3\xA9 FM"},
        {"EMPTY?", ""},
        {"TEMPERATURE=3", "*read only TEMPERATURE"},
        {"TEMPERATURE!", "*TEMPERATURE can not be subscribed"},
        {"NOPE?", "*unknown NOPE"},
        {"NOPE!", "*unknown NOPE"},
        {"NOPE=1", "*unknown NOPE"},
        {"range GAIN_IN", "-24;12"},
        {"channels VU_OUT", "2"},
        {"dims VU_OUT", "L;R"},
        {"logscale XOVER_FREQ", "1"},
        {"step GAIN_IN", "0.5"},
        {"step PRESET_NAME", "*no step for PRESET_NAME"},
        {"hello", "*unknown command hello"},
    };
    for (const auto& [command, answer] : exchanges)
        EXPECT_EQ(client.Ask(command), answer) << command;
}

TEST(DeviceServer, SubscriptionAnswersThenSendsTheCurrentValue)
{
    Simulator simulator;
    RawLineClient client;
    ASSERT_TRUE(simulator.Session(client));
    // SendLine rather than Ask, because two lines follow: the OK, then the current value as a
    // notification.
    ASSERT_TRUE(client.SendLine("GAIN_IN!"));
    std::string line;
    ASSERT_TRUE(client.ReadLine(line));
    EXPECT_EQ(line, "OK");
    ASSERT_TRUE(client.ReadLine(line));
    EXPECT_EQ(line, "!GAIN_IN=0.0");
}

TEST(DeviceServer, CommandsBeforeLoginAreRefused)
{
    Simulator simulator;
    RawLineClient client;
    std::string line;
    ASSERT_TRUE(client.Connect(simulator.Port()));
    ASSERT_TRUE(client.ReadLine(line));
    // A value read is refused before login, but the handshake command is still answered.
    EXPECT_EQ(client.Ask("GAIN_IN?"), "*not logged in");
    EXPECT_EQ(client.Ask("FORCEREPLY"), "OK");
}

TEST(DeviceServer, BatchIsAnsweredInOrder)
{
    Simulator simulator;
    RawLineClient client;
    ASSERT_TRUE(simulator.Session(client));
    // Mixed \n and \r\n endings in one send. MUTE=1 is answered with the stored value, and the
    // error for NOPE does not stop the later commands.
    ASSERT_TRUE(client.SendRaw("GAIN_IN=1\nMUTE=1\r\nNOPE?\nMUTE?\n"));
    std::vector<std::string> answers;
    std::string line;
    while (answers.size() < 4 && client.ReadLine(line))
        answers.push_back(line);
    EXPECT_EQ(answers, (std::vector<std::string>{"1", "1", "*unknown NOPE", "1"}));
}

// The answers to a batch leave together, but never behind the notifications that the batch's own writes and
// subscriptions cause: the client sees every line in the order the device made it.
TEST(DeviceServer, BatchAnswersAndTheirNotificationsKeepTheirOrder)
{
    Simulator simulator;
    RawLineClient client;
    ASSERT_TRUE(simulator.Session(client));
    ASSERT_EQ(client.Ask("MUTE!"), "OK");
    std::string line;
    // The subscription's own first value is read here so that it is not mistaken for output of the
    // batch.
    ASSERT_TRUE(client.ReadLine(line));
    ASSERT_EQ(line, "!MUTE=0");
    ASSERT_TRUE(client.SendRaw("GAIN_IN?\nMUTE=1\nMUTE?\nGAIN_IN!\nMUTE=0\n"));
    // Traced: GAIN_IN? gives 0.0. MUTE=1 notifies !MUTE=1 before its answer 1. MUTE? gives 1.
    // GAIN_IN! gives OK, then its current value. MUTE=0 notifies before answering 0.
    const std::vector<std::string> expected = {"0.0", "!MUTE=1", "1", "1", "OK", "!GAIN_IN=0.0", "!MUTE=0", "0"};
    std::vector<std::string> lines;
    while (lines.size() < expected.size() && client.ReadLine(line))
        lines.push_back(line);
    EXPECT_EQ(lines, expected);
}

TEST(DeviceServer, ClientsSeeEachOthersWrites)
{
    Simulator simulator;
    RawLineClient watcher, other, writer;
    ASSERT_TRUE(simulator.Session(watcher));
    ASSERT_TRUE(simulator.Session(other));
    ASSERT_TRUE(simulator.Session(writer));
    ASSERT_EQ(watcher.Ask("MUTE!"), "OK");
    ASSERT_EQ(other.Ask("MUTE!"), "OK");
    // The writer is not subscribed, so it gets only its answer. Each watcher already has its
    // initial !MUTE=0 queued ahead of the change.
    ASSERT_EQ(writer.Ask("MUTE=1"), "1");
    for (RawLineClient* client : {&watcher, &other})
    {
        std::string line;
        ASSERT_TRUE(client->ReadLine(line));
        EXPECT_EQ(line, "!MUTE=0");  // the value sent with the subscription
        ASSERT_TRUE(client->ReadLine(line));
        EXPECT_EQ(line, "!MUTE=1");
    }
    EXPECT_EQ(simulator.Server().LoggedInCount(), 3u);
}

struct FaultCase
{
    const char* name;
    // Edits the options before the Simulator starts the server; check then runs against that
    // running server.
    std::function<void(ServerOptions&)> option;
    std::function<void(Simulator&)> check;
};

class Faults : public testing::TestWithParam<FaultCase>
{
};

TEST_P(Faults, Behave)
{
    ServerOptions options;
    GetParam().option(options);
    Simulator simulator(options);
    GetParam().check(simulator);
}

// Stops at count lines or at the first failed read (timeout or close), so a shorter result shows
// missing lines. The timeout applies to each read.
std::vector<std::string> ReadAll(RawLineClient& client, std::size_t count, int timeoutMs = 2000)
{
    std::vector<std::string> lines;
    std::string line;
    while (lines.size() < count && client.ReadLine(line, timeoutMs))
        lines.push_back(line);
    return lines;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Faults,
    testing::Values(
        FaultCase{"NoGreeting", [](ServerOptions& o) { o.greeting = false; },
                  [](Simulator& s) {
                      RawLineClient client;
                      // There is no READY to wait for, so the first line read is the answer.
                      ASSERT_TRUE(client.Connect(s.Port()));
                      ASSERT_TRUE(client.SendLine("FORCEREPLY"));
                      EXPECT_EQ(ReadAll(client, 1), std::vector<std::string>{"OK"});
                  }},
        FaultCase{"AnswerDelay", [](ServerOptions& o) { o.answerDelayMs = 200; },
                  [](Simulator& s) {
                      RawLineClient client;
                      std::string greeting;
                      ASSERT_TRUE(client.Connect(s.Port()) && client.ReadLine(greeting));
                      const auto start = Clock::now();
                      EXPECT_EQ(client.Ask("FORCEREPLY"), "OK");
                      // 190 rather than 200 allows for timer slack.
                      EXPECT_GE(ElapsedMs(start), 190);
                  }},
        // A batch of commands waits once, not once per command.
        FaultCase{"Latency", [](ServerOptions& o) { o.latencyMs = 200; },
                  [](Simulator& s) {
                      RawLineClient client;
                      std::string greeting;
                      ASSERT_TRUE(client.Connect(s.Port()) && client.ReadLine(greeting));
                      const auto start = Clock::now();
                      ASSERT_TRUE(client.SendRaw("FORCEREPLY\nFORCEREPLY\nFORCEREPLY\n"));
                      EXPECT_EQ(ReadAll(client, 3), (std::vector<std::string>{"OK", "OK", "OK"}));
                      EXPECT_GE(ElapsedMs(start), 190);
                      // Three commands delayed one by one would take about 600 ms, so 590 tells a
                      // single wait from one wait per command.
                      EXPECT_LT(ElapsedMs(start), 590) << "the delay was taken per command";
                  }},
        FaultCase{"IntermediateLines", [](ServerOptions& o) { o.plusLines = 2; },
                  [](Simulator& s) {
                      RawLineClient client;
                      ASSERT_TRUE(client.Connect(s.Port()));
                      ASSERT_TRUE(client.SendLine("FORCEREPLY"));
                      // Each intermediate line is "+working" and comes before the final answer;
                      // READY is read here because Session is not used.
                      EXPECT_EQ(ReadAll(client, 4), (std::vector<std::string>{"READY", "+working", "+working", "OK"}));
                  }},
        FaultCase{"CloseAfterLines", [](ServerOptions& o) { o.closeAfterLines = 3; },
                  [](Simulator& s) {
                      RawLineClient client;
                      ASSERT_TRUE(s.Session(client));
                      // Session already received three lines from the server (READY and two OKs),
                      // so this command ends in a closed connection instead of an answer.
                      ASSERT_TRUE(client.SendLine("GAIN_IN?"));
                      EXPECT_TRUE(client.WaitClosed());
                  }},
        FaultCase{"Garbage", [](ServerOptions& o) { o.garbageEvery = 2; },
                  [](Simulator& s) {
                      RawLineClient client;
                      ASSERT_TRUE(client.Connect(s.Port()));
                      ASSERT_TRUE(client.SendRaw("FORCEREPLY\nFORCEREPLY\n"));
                      std::vector<std::string> lines = ReadAll(client, 4);
                      // Only the last two of the four lines are fixed: the second OK, then a line
                      // of invalid bytes.
                      ASSERT_EQ(lines.size(), 4u);
                      EXPECT_EQ(lines[2], "OK");
                      EXPECT_EQ(lines[3], "\xFF\xFEgarbage\x80\xC0\x80\x01");
                  }},
        FaultCase{"OverlongLine", [](ServerOptions& o) { o.overlongAfter = 1, o.overlongBytes = 70000; },
                  [](Simulator& s) {
                      RawLineClient client;
                      ASSERT_TRUE(client.Connect(s.Port()));
                      ASSERT_TRUE(client.SendLine("FORCEREPLY"));
                      std::vector<std::string> lines = ReadAll(client, 3);
                      ASSERT_EQ(lines.size(), 3u);
                      // The server sends a line longer than the 65536 bytes it accepts from a
                      // client.
                      EXPECT_EQ(lines[2], std::string(70000, 'x'));
                  }},
        FaultCase{"LogoutAfterLogin", [](ServerOptions& o) { o.logoutAfterMs = 100, o.logoutReason = "reboot"; },
                  [](Simulator& s) {
                      RawLineClient client;
                      ASSERT_TRUE(s.Session(client));
                      // About 100 ms after login the session gets a logout notification carrying
                      // the reason, and then the connection closes.
                      EXPECT_EQ(ReadAll(client, 1), std::vector<std::string>{"!LOGOUT reboot"});
                      EXPECT_TRUE(client.WaitClosed());
                  }},
        FaultCase{"LoginRefusedWithStar", [](ServerOptions& o) { o.loginMode = ServerOptions::LoginMode::RefuseStar; },
                  [](Simulator& s) {
                      RawLineClient client;
                      EXPECT_FALSE(s.Session(client));
                      // Refused logins do not close the connection: a second try is refused the
                      // same way, and commands stay refused.
                      EXPECT_EQ(client.Ask("LOGIN guest,guest"), "*login refused");
                      EXPECT_EQ(client.Ask("GAIN_IN?"), "*not logged in");
                  }},
        FaultCase{"LoginRefusedWithQuestion",
                  [](ServerOptions& o) { o.loginMode = ServerOptions::LoginMode::RefuseQuestion; },
                  [](Simulator& s) {
                      RawLineClient client;
                      EXPECT_FALSE(s.Session(client));
                      // In this mode the refusal is a bare question mark.
                      EXPECT_EQ(client.Ask("LOGIN guest,guest"), "?");
                  }},
        FaultCase{"OnlyTheConfiguredLogin", [](ServerOptions& o) { o.login = "admin,secret"; },
                  [](Simulator& s) {
                      RawLineClient client;
                      EXPECT_FALSE(s.Session(client, "admin,wrong"));
                      EXPECT_EQ(client.Ask("LOGIN admin,wrong"), "*invalid user or password");
                      // A wrong password answers an error but keeps the connection, so the
                      // configured login still succeeds on it.
                      EXPECT_EQ(client.Ask("LOGIN admin,secret"), "OK");
                  }},
        FaultCase{"FloodAtARate", [](ServerOptions& o) { o.floodRate = 1000, o.floodNames = {"MUTE"}; },
                  [](Simulator& s) {
                      RawLineClient client;
                      ASSERT_TRUE(s.Session(client));
                      ASSERT_TRUE(client.SendLine("MUTE!"));
                      const auto start = Clock::now();
                      std::vector<std::string> lines = ReadAll(client, 202);
                      const long elapsed = ElapsedMs(start);
                      // 202 lines are the OK, the value sent with the subscription and 200 flood
                      // notifications.
                      ASSERT_EQ(lines.size(), 202u);
                      EXPECT_EQ(lines[0], "OK");
                      EXPECT_EQ(lines.back().rfind("!MUTE=", 0), 0u);
                      EXPECT_GE(elapsed, 150) << "200 lines at 1000 per second take about 200 ms";
                      EXPECT_LT(elapsed, 1500);
                  }}),
    [](const testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

struct FreezeCase
{
    const char* name;
    int afterMs;  // ServerOptions::freezeAfterMs; -1: frozen at run time with Freeze
    int forMs;
};

class Freezing : public testing::TestWithParam<FreezeCase>
{
};

// A frozen session answers nothing and keeps its connection; one that comes back answers what it was sent meanwhile.
TEST_P(Freezing, SessionGoesSilentWithoutClosing)
{
    const FreezeCase& c = GetParam();
    ServerOptions options;
    // A negative afterMs turns both options off; that case is frozen by the Freeze call instead.
    options.freezeAfterMs = c.afterMs > 0 ? c.afterMs : 0;
    options.freezeForMs = c.afterMs > 0 ? c.forMs : 0;
    Simulator simulator(options);
    RawLineClient client;
    ASSERT_TRUE(simulator.Session(client));
    EXPECT_EQ(client.Ask("MUTE?"), "0");
    const auto frozen = Clock::now();
    if (c.afterMs < 0)
        simulator.Server().Freeze(c.forMs);
    else
        ASSERT_TRUE(orvtest::WaitUntil([&] { return ElapsedMs(frozen) >= c.afterMs; }, std::chrono::seconds(2)));
    ASSERT_TRUE(client.SendLine("GAIN_IN?"));
    std::string line;
    // 300 ms of silence counts as no answer.
    EXPECT_FALSE(client.ReadLine(line, 300)) << "answered while frozen: " << line;
    // Frozen, the session is still counted, so its connection was not closed.
    EXPECT_EQ(simulator.Server().SessionCount(), 1u);
    if (c.forMs == 0)
        return;
    // The GAIN_IN? sent while frozen is answered once the session comes back.
    ASSERT_TRUE(client.ReadLine(line, c.forMs + 2000)) << "back after " << c.forMs << " ms";
    EXPECT_EQ(line, "0.0");
    EXPECT_EQ(client.Ask("MUTE?"), "0");
    // Three reads were answered: MUTE? before the freeze, GAIN_IN? after it, and MUTE? just above;
    // the handshake and login are not counted.
    EXPECT_EQ(simulator.Server().ReadCount(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Cases, Freezing,
                         testing::Values(FreezeCase{"AfterATimeForGood", 100, 0},
                                         FreezeCase{"AfterATimeAndBack", 100, 600},
                                         FreezeCase{"AtRunTimeAndBack", -1, 500}),
                         [](const testing::TestParamInfo<FreezeCase>& info) { return info.param.name; });

TEST(DeviceServer, RuntimeLogoutAndBroadcastReachEverySession)
{
    Simulator simulator;
    RawLineClient first, second;
    ASSERT_TRUE(simulator.Session(first));
    ASSERT_TRUE(simulator.Session(second));
    // Broadcast sends raw text, so two pieces without a newline between them arrive as the single
    // line "partial line".
    simulator.Server().Broadcast("partial");
    simulator.Server().Broadcast(" line\n");
    simulator.Server().Logout("shutdown");
    for (RawLineClient* client : {&first, &second})
    {
        EXPECT_EQ(ReadAll(*client, 2), (std::vector<std::string>{"partial line", "!LOGOUT shutdown"}));
        EXPECT_TRUE(client->WaitClosed());
    }
    // WaitUntil is used because the count of sessions may not reach 0 at the moment the clients
    // see the close.
    EXPECT_TRUE(orvtest::WaitUntil([&] { return simulator.Server().SessionCount() == 0; }));
}

TEST(DeviceServer, RestartsOnTheSamePort)
{
    Simulator simulator;
    const int port = simulator.Port();
    RawLineClient client;
    ASSERT_TRUE(simulator.Session(client));
    simulator.Server().Stop();
    EXPECT_TRUE(client.WaitClosed());
    // After Stop nothing listens on the port, so a new connection fails.
    EXPECT_FALSE(client.Connect(port));
    std::string error;
    ASSERT_TRUE(simulator.Server().Start(error)) << error;
    // Start again binds the same port number, and the same client object can open a new session on
    // it.
    EXPECT_EQ(simulator.Port(), port);
    EXPECT_TRUE(simulator.Session(client));
}

TEST(DeviceServer, MetersNotifyTheirSubscribers)
{
    ServerOptions options;
    options.meterPeriodMs = 20;
    Simulator simulator(options);
    RawLineClient client;
    ASSERT_TRUE(simulator.Session(client));
    EXPECT_EQ(client.Ask("VU_OUT!"), "OK");
    // Ask consumed the OK, so these four lines are the value sent with the subscription and three
    // meter updates. The last two differ because the meter moved between periods.
    std::vector<std::string> lines = ReadAll(client, 4);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(lines[2], lines[3]);
    EXPECT_EQ(lines[3].rfind("!VU_OUT=", 0), 0u);
}

TEST(DeviceServer, FloodHoldsBackForAClientThatDoesNotRead)
{
    ServerOptions options;
    options.floodRate = -1;
    options.floodNames = {"MUTE"};
    Simulator simulator(options);
    RawLineClient client;
    ASSERT_TRUE(simulator.Session(client));
    ASSERT_TRUE(client.SendLine("MUTE!"));
    // The flood holds back while this client lags, so its queue stays small and the device stays responsive.
    RawLineClient other;
    ASSERT_TRUE(simulator.Session(other));
    EXPECT_EQ(other.Ask("GAIN_IN?"), "0.0");
}

// Asked for more than a subscriber takes, the flood holds back and counts what it could not send at the rate.
TEST(DeviceServer, FloodReportsTheNotificationsItCouldNotSendAtTheRate)
{
    ServerOptions options;
    // Far more notifications per second than the client takes, so some cannot be sent at the rate
    // and FloodShortfall goes above zero.
    options.floodRate = 1e7;
    options.floodNames = {"MUTE"};
    Simulator simulator(options);
    RawLineClient client;
    ASSERT_TRUE(simulator.Session(client));
    ASSERT_TRUE(client.SendLine("MUTE!"));
    EXPECT_TRUE(orvtest::WaitUntil([&] { return simulator.Server().FloodShortfall() > 0; }));
    EXPECT_GT(simulator.Server().FloodCount(), 0u);
}

// The panel's own protocol classes against the simulator: the two sides of the protocol agree.
TEST(DeviceServer, PanelSessionSubscribesReadsAndWrites)
{
    orvtest::LogCapture log;
    Simulator simulator;
    struct Received
    {
        std::mutex lock;
        std::vector<std::string> lines;
    } received;
    COrvantaNotify channel;
    // The handler gets notifications without their leading '!', possibly on another thread, so the
    // list is guarded by a mutex.
    channel.SetAsyncHandler(&received, [](void* context, const wxString& line) {
        auto* self = static_cast<Received*>(context);
        std::lock_guard<std::mutex> guard(self->lock);
        self->lines.push_back(std::string(line.utf8_str()));
    });
    // Open and Login return 0 on success.
    ASSERT_EQ(channel.GetClient().Open("localhost", simulator.Port()), 0);
    ASSERT_EQ(channel.GetClient().Login("guest,guest"), 0);
    ASSERT_TRUE(channel.Start());
    wxString answer;
    EXPECT_TRUE(channel.RequestAndWait("GAIN_IN!", &answer));
    EXPECT_EQ(answer, "OK");
    EXPECT_TRUE(channel.RequestAndWait("TEMPERATURE!", &answer));
    EXPECT_TRUE(answer.StartsWith("*"));
    EXPECT_TRUE(channel.RequestAndWait("TEMPERATURE?", &answer));
    EXPECT_EQ(answer, "41.5");
    EXPECT_TRUE(channel.RequestAndWait(wxString::FromUTF8("PRESET_NAME=Caf\xC3\xA9 FM"), &answer));
    EXPECT_EQ(std::string(answer.utf8_str()), "Caf\xC3\xA9 FM");
    // The subscriber itself writes GAIN_IN, and that write also comes back as a notification, as
    // the second received line shows.
    EXPECT_TRUE(channel.RequestAndWait("GAIN_IN=-6", &answer));
    EXPECT_TRUE(orvtest::WaitUntil([&] {
        std::lock_guard<std::mutex> guard(received.lock);
        return received.lines.size() == 2;
    }));
    EXPECT_EQ(received.lines, (std::vector<std::string>{"GAIN_IN=0.0", "GAIN_IN=-6"}));
    channel.GetClient().Disconnect();
    channel.Stop();
    // The log capture must hold no errors for the whole session.
    EXPECT_EQ(log.Count("", wxLOG_Error), 0) << log.Dump();
}
}  // namespace

// A received line is bounded like the panel's own (64 KiB): the rest of a longer one is dropped up to its end, and
// only new bytes are searched for its end. A line without an end once grew without limit at quadratic cost.
TEST(DeviceServer, AnOverlongLineIsRefusedAndDropped)
{
    Simulator simulator;
    // "PRESET_NAME=" is 12 bytes, so the first row's line is exactly 65536 bytes and is taken. The
    // second row's 65537 bytes are refused. FORCEREPLY after each long line shows that the rest up
    // to the newline was dropped. Each row opens its own session on the same simulator.
    const struct
    {
        const char* name;
        std::string bytes;
        std::vector<std::string> answers;
    } cases[] = {
        {"longest line taken",
         "PRESET_NAME=" + std::string(65536 - 12, 'a') + "\nFORCEREPLY\n",
         {std::string(65536 - 12, 'a'), "OK"}},
        {"whole line one byte too long",
         "PRESET_NAME=" + std::string(65536 - 11, 'a') + "\nFORCEREPLY\n",
         {"*line too long", "OK"}},
        {"16 MB without an end", std::string(16 * 1024 * 1024, 'x') + "\nFORCEREPLY\n", {"*line too long", "OK"}},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.name);
        RawLineClient client;
        ASSERT_TRUE(simulator.Session(client));
        const auto start = Clock::now();
        ASSERT_TRUE(client.SendRaw(row.bytes));
        EXPECT_EQ(ReadAll(client, row.answers.size(), 10000), row.answers);
        // Five seconds for 16 MB only passes if the search for a line end does not rescan earlier
        // bytes.
        EXPECT_LT(ElapsedMs(start), 5000);
    }
}

// The device side of "every line is UTF-8": invalid bytes become U+FFFD each, as the panel decodes them, so
// nothing invalid is stored or echoed; NUL is refused.
TEST(DeviceServer, ReceivedTextIsMadeValidAndNulIsRefused)
{
    Simulator simulator;
    RawLineClient client;
    ASSERT_TRUE(simulator.Session(client));
    const std::string replacement = "\xEF\xBF\xBD";
    // Each invalid byte becomes one replacement: the two-byte overlong form gives two, and the cut
    // two-byte start of a three-byte sequence gives two. The string with an explicit length of 15
    // embeds the NUL. The final read shows that the refused NUL line left the stored value
    // unchanged.
    const struct
    {
        std::string line;
        std::string answer;
    } cases[] = {
        {"PRESET_NAME=a\xFF"
         "b",
         "a" + replacement + "b"},
        {"PRESET_NAME?", "a" + replacement + "b"},
        {"PRESET_NAME=\xC0\x80", replacement + replacement},                   // an overlong NUL
        {"PRESET_NAME=\xE2\x82", replacement + replacement},                   // a cut sequence
        {"PRESET_NAME=Caf\xC3\xA9 \xE2\x82\xAC", "Caf\xC3\xA9 \xE2\x82\xAC"},  // valid text stays as it is
        {"\xFE?", "*unknown " + replacement},
        {std::string("PRESET_NAME=a\0b", 15), "*NUL byte in line"},
        {"PRESET_NAME?", "Caf\xC3\xA9 \xE2\x82\xAC"},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.line);
        EXPECT_EQ(client.Ask(row.line), row.answer);
    }
}

// The flood writes what a client could: numbers inside each variable's range, text into text variables.
TEST(DeviceServer, FloodedValuesStayInTheirRangeAndKind)
{
    ServerOptions options;
    options.floodRate = -1;
    options.floodNames = {"MUTE", "XOVER_FREQ", "GAIN_IN", "PRESET_NAME"};
    Simulator simulator(options);
    RawLineClient client;
    ASSERT_TRUE(simulator.Session(client));
    for (const char* name : {"MUTE!", "XOVER_FREQ!", "GAIN_IN!", "PRESET_NAME!"})
        ASSERT_TRUE(client.SendLine(name));
    const std::vector<std::string> lines = ReadAll(client, 400);
    ASSERT_EQ(lines.size(), 400u);
    // PRESET_NAME has no entry because it is text and any value passes.
    const std::map<std::string, std::pair<double, double>> ranges = {
        {"MUTE", {0, 1}}, {"XOVER_FREQ", {20, 20000}}, {"GAIN_IN", {-24, 12}}};
    std::map<std::string, int> seen;
    for (const std::string& line : lines)
    {
        if (line == "OK")
            continue;
        ASSERT_EQ(line[0], '!') << line;
        // The name runs from after '!' up to the first '='.
        const std::string name = line.substr(1, line.find('=') - 1);
        const std::string value = line.substr(line.find('=') + 1);
        ++seen[name];
        const auto range = ranges.find(name);
        if (range == ranges.end())
            continue;  // PRESET_NAME: any text
        double number = 0;
        ASSERT_TRUE(devicesim::ParseNumber(value, number)) << line;
        EXPECT_GE(number, range->second.first) << line;
        EXPECT_LE(number, range->second.second) << line;
    }
    // More than 10 lines each for MUTE and XOVER_FREQ shows that the flood spreads over several
    // variables and does not stay on one.
    EXPECT_GT(seen["MUTE"], 10);
    EXPECT_GT(seen["XOVER_FREQ"], 10);
}

// Beyond --max-sessions a connection is closed at once; a place that comes free is taken again.
TEST(DeviceServer, ConnectionsBeyondTheMaximumAreRefused)
{
    ServerOptions options;
    options.maxSessions = 2;
    Simulator simulator(options);
    RawLineClient first, second, third;
    ASSERT_TRUE(simulator.Session(first));
    ASSERT_TRUE(simulator.Session(second));
    ASSERT_TRUE(third.Connect(simulator.Port()));
    EXPECT_TRUE(third.WaitClosed());
    first.Close();
    // The place frees only once the server notices the close, so the loop waits before trying
    // again.
    ASSERT_TRUE(orvtest::WaitUntil([&] { return simulator.Server().SessionCount() < 2; }));
    RawLineClient fourth;
    EXPECT_TRUE(simulator.Session(fourth));
}

// Queues are capped over all sessions too: subscribers that never read once took the device to a gigabyte with a
// per-session cap alone. Beyond the cap the session with the longest queue goes; the writer, who reads, stays.
TEST(DeviceServer, TheQueuesOfAllSessionsAreCapped)
{
    ServerOptions options;
    options.maxQueuedBytes = 2 * 1024 * 1024;
    Simulator simulator(options);
    std::vector<std::unique_ptr<RawLineClient>> sleepers;
    for (int i = 0; i < 4; ++i)
    {
        sleepers.push_back(std::make_unique<RawLineClient>());
        ASSERT_TRUE(simulator.Session(*sleepers.back()));
        ASSERT_EQ(sleepers.back()->Ask("PRESET_NAME!"), "OK");
    }
    RawLineClient writer;
    ASSERT_TRUE(simulator.Session(writer));
    const std::size_t valueBytes = 60000;
    // The cap plus one value and 64 bytes of framing per sleeper. With 2 MiB and 60000-byte
    // values: 2097152 + 4 × 60064 = 2337408.
    const std::size_t bound = options.maxQueuedBytes + sleepers.size() * (valueBytes + 64);
    std::size_t most = 0;
    // Each write queues a notification for every sleeper. The loop stops as soon as a session is
    // dropped, or after 3000 writes.
    for (int i = 0; i < 3000 && simulator.Server().SessionCount() == 5; ++i)
    {
        const std::string value = std::to_string(i) + std::string(valueBytes, 'v');
        ASSERT_EQ(writer.Ask("PRESET_NAME=" + value, 5000), value);
        most = std::max(most, simulator.Server().QueuedBytes());
    }
    EXPECT_LT(simulator.Server().SessionCount(), 5u);
    EXPECT_LE(most, bound);
    // The writer, who reads its answers, is still connected and served.
    EXPECT_EQ(writer.Ask("FORCEREPLY"), "OK");
}
