/*
 * Exercises host "A", the link layer's connection to one device, against either the six-variable
 * simulator or a ScriptedPeer that plays back a fixed exchange of lines. The tests cover
 * subscribing in batches, falling back to reads when a subscription is refused, folding names to
 * upper case, refused, malformed and dropped writes, queries for a variable's range and step, and
 * reconnecting after a logout, a kill or a failed connect with back-off. Every test gives the host
 * its port through LoadHost before linking elements, then starts the host with StartAndConnect,
 * StartAll or ConnectHost. Results are read from the captured log (m_log), from the values the
 * links show and from what the device or the peer received.
 */
#include "links/host.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "links/host_list.h"
#include "links/orv_link_base.h"
#include "links_fixture.h"
#include "platform/log_levels.h"
#include "support/log_capture.h"
#include "support/scripted_peer.h"
#include "support/unanswered_port.h"
#include "support/wait_until.h"

namespace
{
using Clock = std::chrono::steady_clock;
using linktest::LinkedElement;
using linktest::ParseXml;
using linktest::Simulator;
using orvtest::ElapsedMs;
using orvtest::ScriptedPeer;
using orvtest::WaitUntil;

// Each line is a name, a starting value and options; the tests rely on GAIN's range -24;12 and
// step 0.5 (DeviceQueries), on RO being read only (RefusedWrite, BatchWithARefusedMiddleWrite) and
// on LEVEL being marked poll.
const char kVariables[] =
    "GAIN 0.0 range=-24;12 step=0.5\n"
    "MUTE 0\n"
    "FADE 1\n"
    "RO 7 readonly\n"
    "LEVEL -20 poll\n"
    "TEMP 41 poll readonly\n";

// One host "A" over a simulated device.
class HostTest : public linktest::OneHostTest
{
protected:
    // Built for every test, even those that point the host at a ScriptedPeer or a refusing
    // simulator and so leave this device unused.
    Simulator m_device{kVariables};
};

TEST_F(HostTest, SubscribedVariableFollowsTheDevice)
{
    LoadHost(m_device.Port());
    LinkedElement& gain = Link("<link variable='GAIN'/>");
    StartAndConnect();
    EXPECT_TRUE(Shows(gain, "0.0"));
    m_device.Model().Change("GAIN", "-3.5");
    EXPECT_TRUE(Shows(gain, "-3.5")) << m_log.Dump();
    // The change reaches the host as a notification; the log line is written only at level
    // LOG_VERBOSE5.
    EXPECT_TRUE(m_log.Contains("ORV change for A:GAIN to -3.5", LOG_VERBOSE5)) << m_log.Dump();
}

TEST_F(HostTest, RefusedSubscriptionIsReadByPollingInOneBatch)
{
    ScriptedPeer peer;
    // The host must send lines in exactly this order: each batch of subscriptions, then each batch
    // of reads, is expected in full before any answer is sent.
    peer.Reply("FORCEREPLY", "OK")
        .Reply("LOGIN guest,guest", "OK")
        // The subscriptions, then the reads of the refused ones, each arrive as one batch.
        .Expect("LEVEL!")
        .Expect("TEMP!")
        .Send("*LEVEL can not be subscribed\n*TEMP can not be subscribed\n")
        .Expect("LEVEL?")
        .Expect("TEMP?")
        .Send("5\n40\n")
        // Both reads arrive before the first answer: the cycle sends them as one batch.
        .Expect("LEVEL?")
        .Expect("TEMP?")
        .Send("6\n41\n");
    peer.Start();
    LoadHost(peer.Port());
    LinkedElement& level = Link("<link variable='LEVEL'/>");
    // Linked in lower case, yet the script expects "TEMP!" and "TEMP?", so the script only
    // completes if the host sends the name upper-cased.
    LinkedElement& temp = Link("<link variable='temp'/>");
    m_hosts.StartAll();
    // Shows 6, not 5: the values from the second batch of reads replace those from the first.
    EXPECT_TRUE(Shows(level, "6")) << m_log.Dump();
    EXPECT_TRUE(Shows(temp, "41"));
    EXPECT_TRUE(peer.WaitScriptDone()) << peer.Errors();
    EXPECT_TRUE(m_log.Contains("[A] variable LEVEL is in poll mode", LOG_VERBOSE4)) << m_log.Dump();
}

// A session subscribes every variable in one batch, whatever the device answers to each: the answers are matched
// to their variables in order, a refused one is read in a second batch, one the device does not know at all is
// reported and leaves the others alone.
TEST_F(HostTest, SessionSubscribesEveryVariableInOneBatch)
{
    ScriptedPeer peer;
    // The single Send holds four answers, in the order GAIN, BAD, LEVEL, MUTE, followed by two
    // notifications; BAD is read again in the second batch together with the refused LEVEL.
    peer.Reply("FORCEREPLY", "OK")
        .Reply("LOGIN guest,guest", "OK")
        .Expect("GAIN!")
        .Expect("BAD!")
        .Expect("LEVEL!")
        .Expect("MUTE!")
        .Send("OK\n*unknown BAD\n*LEVEL can not be subscribed\nOK\n!GAIN=1.5\n!MUTE=1\n")
        .Expect("BAD?")
        .Expect("LEVEL?")
        .Send("*unknown BAD\n-20\n");
    peer.Start();
    LoadHost(peer.Port());
    LinkedElement& links =
        Link("<link variable='GAIN'/><link variable='BAD'/><link variable='LEVEL'/><link variable='MUTE'/>");
    ASSERT_TRUE(Host().ConnectHost());  // the session's start only, without the host thread's poll cycles
    // Indexed like the links: BAD never gets a value, LEVEL comes from the read, GAIN and MUTE
    // come from the notifications.
    const std::vector<std::string> expected = {"1.5", "<none>", "-20", "1"};
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_TRUE(WaitUntil([&] { return linktest::ValueOf(links.Link(i)) == expected[i]; }))
            << "link " << i << ": " << linktest::ValueOf(links.Link(i)) << "\n"
            << m_log.Dump();
    }
    EXPECT_TRUE(peer.WaitScriptDone()) << peer.Errors();
    EXPECT_TRUE(m_log.Contains("Can not get variable 'BAD' value", wxLOG_Error)) << m_log.Dump();
    // BAD is refused twice, by the subscription and by the read, yet it is reported only once.
    EXPECT_EQ(m_log.Count("Can not get variable"), 1) << m_log.Dump();
    EXPECT_TRUE(m_log.Contains("[A] variable LEVEL is in poll mode", LOG_VERBOSE4)) << m_log.Dump();
}

// The device closes in the middle of the subscriptions' answers: the variable without an answer loses its value,
// and the next session subscribes them all again.
TEST_F(HostTest, SubscriptionBatchCutShortIsTakenUpByTheNextSession)
{
    ScriptedPeer peer;
    // Close ends the connection before MUTE's answer arrives, so MUTE is the variable left without
    // a value.
    peer.Reply("FORCEREPLY", "OK")
        .Reply("LOGIN guest,guest", "OK")
        .Expect("GAIN!")
        .Expect("MUTE!")
        .Send("OK\n!GAIN=2.0\n")
        .Close();
    // The script runs anew on every connection, so a second connection shows that the host started
    // another session after the cut.
    peer.StartEveryConnection();
    LoadHost(peer.Port());
    LinkedElement& links = Link("<link variable='GAIN'/><link variable='MUTE'/>");
    m_hosts.StartAll();
    EXPECT_TRUE(WaitUntil([&] { return peer.Connections() >= 2; })) << m_log.Dump();
    EXPECT_TRUE(m_log.WaitFor("Can not get variable 'MUTE' value")) << m_log.Dump();
    EXPECT_EQ(linktest::ValueOf(links.Link(1)), "<none>");
}

TEST_F(HostTest, MixedCaseNamesShareOneRecordSubscribedInUpperCase)
{
    ScriptedPeer peer;
    // The device sends the notification in mixed case; both links must still get the value.
    peer.Reply("FORCEREPLY", "OK").Reply("LOGIN guest,guest", "OK").Reply("GAIN!", "OK").Send("!Gain=4\n");
    peer.Start();
    LoadHost(peer.Port());
    LinkedElement& mixed = Link("<link variable='Gain'/>");
    LinkedElement& upper = Link("<link variable='GAIN'/>");
    m_hosts.StartAll();
    EXPECT_TRUE(Shows(mixed, "4")) << m_log.Dump() << peer.Errors();
    EXPECT_TRUE(Shows(upper, "4"));
    const auto received = peer.Received();
    // Two links with names that differ only in case cause exactly one subscription, and it is sent
    // in upper case.
    EXPECT_EQ(std::count(received.begin(), received.end(), "GAIN!"), 1);
    EXPECT_EQ(std::count(received.begin(), received.end(), "Gain!"), 0);
}

// A notification that comes while a new variable is being subscribed must not hold up the subscription's answer
// (the receive thread would otherwise wait for the variables lock that the subscribing thread holds).
TEST_F(HostTest, NotificationDuringANewSubscriptionIsDeliveredAfterIt)
{
    ScriptedPeer peer;
    // The peer holds back the answer to "B!" and sends "!A=5" ahead of it, so the notification
    // arrives while B's subscription is still waiting.
    peer.Reply("FORCEREPLY", "OK").Reply("LOGIN guest,guest", "OK").Reply("A!", "OK").Expect("B!").Send("!A=5\nOK\n");
    peer.Start();
    LoadHost(peer.Port());
    LinkedElement& first = Link("<link variable='A'/>");
    StartAndConnect();
    // Waiting until "A!" has arrived makes sure the session is up, so B is subscribed on a live
    // connection and not in the session's first batch.
    ASSERT_TRUE(WaitUntil([&] {
        const auto received = peer.Received();
        return std::find(received.begin(), received.end(), "A!") != received.end();
    }));
    Link("<link variable='B'/>");
    EXPECT_TRUE(Shows(first, "5")) << m_log.Dump();
    EXPECT_TRUE(peer.WaitScriptDone()) << peer.Errors();
}

TEST_F(HostTest, VariableTheDeviceDoesNotKnowIsRefusedAndLeavesNoRecord)
{
    LoadHost(m_device.Port());
    StartAndConnect();
    // The failed poll read is logged with the device's answer in parentheses, and the link reports
    // that it failed to initialise.
    Link("<link variable='NOPE'/>", -1);
    EXPECT_TRUE(m_log.Contains("[A] LinkVariable (poll) for NOPE failed (*unknown NOPE)", LOG_VERBOSE4))
        << m_log.Dump();
    EXPECT_TRUE(m_log.Contains("Can not get variable 'NOPE' value", wxLOG_Error));
    EXPECT_TRUE(m_log.Contains("Link type 'variable' failed init: Host 'A' can not link variable 'NOPE'"));
    // Fed straight to the host with no '!' prefix; the "unexpected" log line shows that no record
    // for NOPE was kept.
    Host().OnAsync("NOPE=1");
    EXPECT_TRUE(m_log.Contains("ORV Async [A]: NOPE=1 unexpected", LOG_VERBOSE4));
}

TEST_F(HostTest, NotificationForAVariableNoLinkUsesIsDropped)
{
    LoadHost(m_device.Port());
    LinkedElement& gain = Link("<link variable='GAIN'/>");
    StartAndConnect();
    ASSERT_TRUE(Shows(gain, "0.0"));
    // The unknown OTHER comes first in the broadcast; GAIN, after it, must still be applied, and
    // it is shown as sent ("2", not "2.0").
    m_device.Server().Broadcast("!OTHER=1\n!GAIN=2\n");
    EXPECT_TRUE(Shows(gain, "2"));
    EXPECT_TRUE(m_log.Contains("ORV Async [A]: OTHER=1 unexpected", LOG_VERBOSE4)) << m_log.Dump();
}

TEST_F(HostTest, RefusedWriteShowsThePreviousValueAgain)
{
    LoadHost(m_device.Port());
    LinkedElement& readOnly = Link("<link variable='RO'/>");
    StartAndConnect();
    ASSERT_TRUE(Shows(readOnly, "7"));
    readOnly.Target().Clear();
    EXPECT_FALSE(readOnly.Link()->SetValueString("9"));
    // The failed write reports an error, then sends the old value again, so the control goes back
    // to showing 7.
    EXPECT_EQ(readOnly.Target().Events(), (std::vector<std::string>{"error", "value"}));
    EXPECT_EQ(readOnly.Text(), "7");
    EXPECT_TRUE(m_log.Contains("[A] SetVarValue for RO to 9 error: *read only RO", LOG_VERBOSE4)) << m_log.Dump();
}

TEST_F(HostTest, BatchWithARefusedMiddleWriteStoresTheOthers)
{
    LoadHost(m_device.Port());
    LinkedElement& links = Link("<link variable='MUTE'/><link variable='RO'/><link variable='FADE'/>");
    StartAndConnect();
    ASSERT_TRUE(Shows(links, "0\n7\n1"));
    std::vector<wxString> names = {"mute", "ro", "fade"};
    // The batch as a whole succeeds even though RO is refused; the names are upper-cased in the
    // caller's vector.
    EXPECT_TRUE(Host().SetVarsValues(names, {"1", "8", "0"}));
    EXPECT_EQ(names, (std::vector<wxString>{"MUTE", "RO", "FADE"}));
    EXPECT_EQ(m_device.Value("MUTE"), "1");
    EXPECT_EQ(m_device.Value("RO"), "7");
    EXPECT_EQ(m_device.Value("FADE"), "0");
    EXPECT_EQ(linktest::ValueOf(links.Link(0)), "1");
    // After a refused write inside a batch, RO's link is left with no value, whereas a single
    // refused write shows the old value again.
    EXPECT_EQ(linktest::ValueOf(links.Link(1)), "<none>");
    EXPECT_EQ(linktest::ValueOf(links.Link(2)), "0");
    EXPECT_TRUE(m_log.Contains("SetVarsValues for RO to 8 failed: read only RO", LOG_VERBOSE4)) << m_log.Dump();
}

TEST_F(HostTest, WriteWithALineBreakIsRefusedBeforeAnythingIsSent)
{
    LoadHost(m_device.Port());
    LinkedElement& links = Link("<link variable='MUTE'/><link variable='FADE'/>");
    StartAndConnect();
    ASSERT_TRUE(Shows(links, "0\n1"));
    // A value holding "\n" would put a second assignment on the wire; the write is refused before
    // anything is sent, and "\r" is refused the same way in the batch below.
    EXPECT_FALSE(Host().SetVarValue("MUTE", "1\nFADE=0"));
    std::vector<wxString> names = {"MUTE", "FADE"};
    EXPECT_FALSE(Host().SetVarsValues(names, {"1", "0\r"}));
    EXPECT_EQ(m_log.Count("[A] can not write MUTE: the name or the value holds a line break", wxLOG_Error), 1);
    EXPECT_EQ(m_log.Count("[A] can not write FADE: the name or the value holds a line break", wxLOG_Error), 1);
    EXPECT_EQ(m_device.Value("MUTE"), "0");
    EXPECT_EQ(m_device.Value("FADE"), "1");
    // Nothing reached the device, so both values and the shown text are unchanged.
    EXPECT_EQ(links.Text(), "0\n1");
}

TEST_F(HostTest, DeviceQueries)
{
    LoadHost(m_device.Port());
    LinkedElement& gain = Link("<link variable='GAIN'/>");
    LinkedElement& mute = Link("<link variable='MUTE'/>");
    StartAndConnect();
    ASSERT_TRUE(Shows(gain, "0.0"));
    ASSERT_TRUE(Shows(mute, "0"));
    struct Case
    {
        // Each query fills its string argument and returns whether the device answered; MUTE
        // declares no range in kVariables, so asking for its range fails.
        bool (COrvLinkBase::*query)(wxString&);
        COrvLinkBase* link;
        bool answered;
        const char* answer;
    };
    const Case cases[] = {
        {&COrvLinkBase::GetRange, gain.Link(), true, "-24;12"}, {&COrvLinkBase::GetStep, gain.Link(), true, "0.5"},
        {&COrvLinkBase::GetLogScale, gain.Link(), true, "0"},   {&COrvLinkBase::GetChannels, gain.Link(), true, "1"},
        {&COrvLinkBase::GetDims, gain.Link(), true, "1"},       {&COrvLinkBase::GetRange, mute.Link(), false, ""},
    };
    for (const Case& c : cases)
    {
        wxString answer;
        EXPECT_EQ((c.link->*c.query)(answer), c.answered) << c.answer;
        if (c.answered)
        {
            EXPECT_EQ(answer, c.answer);
        }
    }
    EXPECT_TRUE(m_log.Contains("[A] SendCommand range MUTE failed", LOG_VERBOSE4)) << m_log.Dump();
}

TEST_F(HostTest, LogoutInvalidatesReconnectsAndResubscribes)
{
    LoadHost(m_device.Port());
    LinkedElement& gain = Link("<link variable='GAIN'/>");
    StartAndConnect();
    ASSERT_TRUE(Shows(gain, "0.0"));
    // The device ends the session with a reason; the host logs it as a warning, reconnects, and
    // the link sees at least one error while it has no value.
    m_device.Server().Logout("maintenance");
    ASSERT_TRUE(m_log.WaitFor("Host A has disconnected maintenance"));
    EXPECT_TRUE(m_log.Contains("Host A has disconnected maintenance", wxLOG_Warning));
    ASSERT_TRUE(WaitUntil([&] { return m_log.Count("Host A connected !") == 2; })) << m_log.Dump();
    EXPECT_TRUE(Shows(gain, "0.0"));
    EXPECT_GE(gain.Target().Count("error"), 1);
    m_device.Model().Change("GAIN", "1.5");
    EXPECT_TRUE(Shows(gain, "1.5")) << "subscribed again on the new session";
}

// The device restarts: every link loses its value while it is away, and gets it back from the new session.
TEST_F(HostTest, KilledAndRestartedDeviceTakesTheValuesAwayAndBack)
{
    LoadHost(m_device.Port());
    LinkedElement& links = Link("<link variable='GAIN'/><link variable='LEVEL'/>");
    StartAndConnect();
    ASSERT_TRUE(Shows(links, "0.0\n-20"));
    m_device.Kill();
    // GAIN is subscribed and LEVEL is marked poll; both must lose their value while the device is
    // away.
    EXPECT_TRUE(WaitUntil([&] { return linktest::ValueOf(links.Link(0)) == "<none>"; }))
        << "a subscribed variable must not look live while its device is gone\n"
        << m_log.Dump();
    EXPECT_TRUE(m_log.Contains("Host A try to reconnect...", LOG_VERBOSE4));
    EXPECT_EQ(linktest::ValueOf(links.Link(1)), "<none>");
    // Changed while the device is down, so seeing 2.0 after the restart shows the new session read
    // the value again.
    m_device.Model().Change("GAIN", "2.0");
    ASSERT_TRUE(m_device.Restart());
    EXPECT_TRUE(Shows(links, "2.0\n-20")) << m_log.Dump();
}

TEST_F(HostTest, LoginIsReportedWithoutItsPassword)
{
    devicesim::ServerOptions options;
    options.loginMode = devicesim::ServerOptions::LoginMode::RefuseStar;
    Simulator refusing(kVariables, options);
    // RefuseStar makes the simulator turn the login down; the failure message must show the
    // password as *** and no log line may contain it.
    LoadHost(refusing.Port(), "login='op,s3cr3t'");
    m_hosts.StartAll();
    const std::string message = "Login to 127.0.0.1:" + std::to_string(refusing.Port()) + " with op,*** failed";
    ASSERT_TRUE(m_log.WaitFor(message)) << m_log.Dump();
    // Stopping first means no logging is still under way when the log is searched for the
    // password.
    m_hosts.StopAll();
    EXPECT_EQ(m_log.Count("s3cr3t"), 0) << m_log.Dump();
}

TEST_F(HostTest, RetriesBackOffWhileTheDeviceIsDownAndResetOnSuccess)
{
    const int port = m_device.Port();
    m_device.Kill();
    LoadHost(port);
    const std::string failed = "Connect to 127.0.0.1:" + std::to_string(port) + " failed";
    m_hosts.StartAll();
    // Observing a rate: with a 20 ms cycle, retrying every cycle would fail about 50 times in a second.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const int attempts = m_log.Count(failed);
    EXPECT_GE(attempts, 3);
    // Between 3 and 8 failures in a second shows that the host backs off instead of retrying on
    // every cycle.
    EXPECT_LE(attempts, 8) << m_log.Dump();

    // Right after a failed attempt the next one is at least 640 ms away; a write wakes the host thread to try now.
    const int before = m_log.Count(failed);
    // Waiting for a new failure means the back-off has just restarted, so any retry within 300 ms
    // can only be the one the write triggered.
    ASSERT_TRUE(WaitUntil([&] { return m_log.Count(failed) > before; }, std::chrono::seconds(3)));
    const int seen = m_log.Count(failed);
    const auto written = Clock::now();
    EXPECT_FALSE(Host().SetVarValue("GAIN", "1"));
    // The write fails at once with a warning instead of waiting for a connection.
    EXPECT_EQ(m_log.Count("[A] can not write GAIN: not connected", wxLOG_Warning), 1) << m_log.Dump();
    ASSERT_TRUE(WaitUntil([&] { return m_log.Count(failed) > seen; }, std::chrono::seconds(3)));
    EXPECT_LT(ElapsedMs(written), 300) << "the host thread retried at once\n" << m_log.Dump();

    ASSERT_TRUE(m_device.Restart());
    // Four seconds is twice the longest wait between tries, so a connection is expected well
    // within it.
    ASSERT_TRUE(m_log.WaitFor("Host A connected !", std::chrono::seconds(4))) << "waits at most 2 s between tries";

    // Connected again, the count starts over: a new loss is retried at once.
    m_device.Kill();
    const auto lost = Clock::now();
    const int known = m_log.Count(failed);
    ASSERT_TRUE(WaitUntil([&] { return m_log.Count(failed) > known; }));
    // Under a second, where the back-off from before the reconnect would have allowed up to 2 s.
    EXPECT_LT(ElapsedMs(lost), 1000);
}

// A press on a host whose address accepts nothing: the host thread is busy connecting (5 s), the action must not
// wait for it.
TEST_F(HostTest, ActionOnAnUnreachableHostReturnsAtOnce)
{
    orvtest::CUnansweredPort unanswered;
    // The test needs the port in a state where a connect to it gets no answer, so that the host
    // stays stuck in "connecting".
    ASSERT_TRUE(unanswered.IsFull());
    LoadHost(unanswered.Port());
    LinkedElement& mute = Link("<link variable='MUTE' value='1'/>");
    m_hosts.StartAll();
    ASSERT_TRUE(m_log.WaitFor("Host A connecting..."));
    mute.Target().Clear();
    const auto pressed = Clock::now();
    EXPECT_FALSE(mute.Set().SetValue(1));
    // Well under the 5 s connect wait: the write must not block on the busy host thread.
    EXPECT_LT(ElapsedMs(pressed), 50);
    EXPECT_EQ(m_log.Count("[A] can not write MUTE: not connected", wxLOG_Warning), 1) << m_log.Dump();
    EXPECT_EQ(mute.Text(), "<none>");
    // No value event reaches the control, so it keeps showing no value.
    EXPECT_EQ(mute.Target().Count("value"), 0);
}

// A write made while the device is away is dropped, not kept and sent when the device is back.
TEST_F(HostTest, WriteWhileTheDeviceIsAwayIsNeverSentLater)
{
    LoadHost(m_device.Port());
    LinkedElement& mute = Link("<link variable='MUTE' value='1'/>");
    StartAndConnect();
    ASSERT_TRUE(Shows(mute, "0"));
    m_device.Kill();
    ASSERT_TRUE(Shows(mute, "<none>")) << m_log.Dump();
    EXPECT_FALSE(mute.Set().SetValue(1));
    EXPECT_EQ(m_log.Count("[A] can not write MUTE: not connected", wxLOG_Warning), 1) << m_log.Dump();
    EXPECT_EQ(mute.Text(), "<none>") << "the control shows no value until the device is back";
    ASSERT_TRUE(m_device.Restart());
    ASSERT_TRUE(WaitUntil([&] { return m_log.Count("Host A connected !") == 2; })) << m_log.Dump();
    EXPECT_TRUE(Shows(mute, "0"));
    // The device's MUTE is still 0 after the reconnect, so the write made while it was away was
    // never sent.
    EXPECT_EQ(m_device.Value("MUTE"), "0");
}

struct SilentCase
{
    const char* name;
    bool accepts;  // the device accepts the connection and then says nothing
};

// Runs the stop test once per SilentCase: with the connect itself unanswered, and with the
// connection accepted but the handshake never answered.
class StopWhileSilent : public HostTest, public testing::WithParamInterface<SilentCase>
{
};

TEST_P(StopWhileSilent, EndsWellWithinOneTimeout)
{
    orvtest::CUnansweredPort unanswered;
    ScriptedPeer silent;  // no script: accepts and keeps quiet
    silent.Start();
    ASSERT_TRUE(unanswered.IsFull());
    LoadHost(GetParam().accepts ? silent.Port() : unanswered.Port());
    m_hosts.StartAll();
    ASSERT_TRUE(m_log.WaitFor("Host A connecting..."));
    if (GetParam().accepts)
    {
        ASSERT_TRUE(WaitUntil([&] { return silent.Connections() > 0; }));
    }
    const auto start = Clock::now();
    // Must return in under a second in both cases, much less than the connect and handshake waits
    // that may be in progress.
    m_hosts.StopAll();
    EXPECT_LT(ElapsedMs(start), 1000) << "the connect and handshake waits are 5 s and 3 s";
}

// The lambda names each instance after SilentCase::name, so the two runs show up as
// NothingAnswersTheConnect and AcceptedAndSilent.
INSTANTIATE_TEST_SUITE_P(Devices, StopWhileSilent,
                         testing::Values(SilentCase{"NothingAnswersTheConnect", false},
                                         SilentCase{"AcceptedAndSilent", true}),
                         [](const testing::TestParamInfo<SilentCase>& info) { return info.param.name; });
}  // namespace
