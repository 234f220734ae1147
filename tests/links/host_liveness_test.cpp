// The liveness probe: a device that goes silent without closing its connection is found lost, a quiet one is read
// once per idle limit, a busy one never.
#include <gtest/gtest.h>

#include <chrono>

#include "links/host.h"
#include "links_fixture.h"
#include "platform/log_levels.h"
#include "support/log_capture.h"
#include "support/wait_until.h"

namespace
{
using Clock = std::chrono::steady_clock;
using linktest::LinkedElement;
using linktest::Simulator;
using orvtest::ElapsedMs;
using orvtest::WaitUntil;

const char kVariables[] =
    "GAIN 0.0\n"
    "MUTE 0\n";

constexpr int kIdleMs = 400;
constexpr int kAnswerMs = 300;
constexpr int kPollMs = 20;
const char kLost[] = "Host A does not answer, connection lost";

// Host A over a device whose variables are all subscribed, so that nothing but the probe ever reads them.
class LivenessTest : public linktest::OneHostTest
{
protected:
    explicit LivenessTest(devicesim::ServerOptions options = devicesim::ServerOptions()) : m_device(kVariables, options)
    {
        LoadHost(m_device.Port());
        Host().SetIdleLimit(kIdleMs);
        Host().SetAnswerTimeout(kAnswerMs);
    }
    long ProbesAfter(std::uint64_t reads) { return static_cast<long>(m_device.Server().ReadCount() - reads); }

    Simulator m_device;
};

TEST_F(LivenessTest, FrozenDeviceIsFoundLostWithinIdleLimitAndAnswerTimeout)
{
    LinkedElement& links = Link("<link variable='GAIN'/><link variable='MUTE'/>");
    StartAndConnect();
    ASSERT_TRUE(Shows(links, "0.0\n0"));
    links.Target().Clear();

    const auto frozen = Clock::now();
    m_device.Server().Freeze(0);
    const auto bound = std::chrono::milliseconds(kIdleMs + kAnswerMs + kPollMs + 250);
    // The element is told that its values are gone; the host reconnects at once afterwards (only the old session
    // is frozen), so the values may already be back by the time the test looks at them.
    ASSERT_TRUE(WaitUntil([&] { return links.Target().Count("error") >= 1; }, bound + std::chrono::seconds(5)))
        << m_log.Dump();
    const long elapsed = ElapsedMs(frozen);
    EXPECT_LE(elapsed, bound.count()) << m_log.Dump();
    EXPECT_GE(elapsed, kAnswerMs) << "the probe waits one answer time-out";

    // A new session works: the host reconnects, subscribes again and the values return.
    ASSERT_TRUE(WaitUntil([&] { return m_log.Count("Host A connected !") == 2; })) << m_log.Dump();
    EXPECT_TRUE(Shows(links, "0.0\n0"));
    m_device.Model().Change("MUTE", "1");
    EXPECT_TRUE(Shows(links, "0.0\n1")) << "subscribed again on the new session";
    EXPECT_EQ(m_log.Count(kLost, wxLOG_Warning), 1) << m_log.Dump();
}

// A quiet device answers a read of its first subscribed variable once per idle limit.
TEST_F(LivenessTest, QuietDeviceIsProbedOncePerIdleLimit)
{
    LinkedElement& links = Link("<link variable='GAIN'/><link variable='MUTE'/>");
    StartAndConnect();
    ASSERT_TRUE(Shows(links, "0.0\n0"));
    const std::uint64_t reads = m_device.Server().ReadCount();
    ASSERT_TRUE(WaitUntil([&] { return ProbesAfter(reads) >= 1; }, std::chrono::seconds(3)));
    const auto first = Clock::now();
    ASSERT_TRUE(WaitUntil([&] { return ProbesAfter(reads) >= 3; }, std::chrono::seconds(3)));
    const long twoProbes = ElapsedMs(first);
    EXPECT_GE(twoProbes, 2 * kIdleMs - 20);
    EXPECT_LE(twoProbes, 2 * (kIdleMs + kPollMs) + 200);
    EXPECT_EQ(m_log.Count(kLost), 0) << m_log.Dump();
    EXPECT_EQ(m_log.Count("Host A connected !"), 1);
    m_device.Model().Change("GAIN", "2.0");
    EXPECT_TRUE(Shows(links, "2.0\n0"));
}

// Any line restarts the idle clock: a flood of notifications means the device is alive.
TEST_F(LivenessTest, BusyDeviceIsNeverProbed)
{
    LinkedElement& gain = Link("<link variable='GAIN'/>");
    StartAndConnect();
    ASSERT_TRUE(Shows(gain, "0.0"));
    m_device.Server().StartFlood(200, {"GAIN"});
    // 200 notifications at 200 per second: about 2.5 idle limits.
    ASSERT_TRUE(WaitUntil([&] { return m_device.Server().FloodCount() >= 200; }, std::chrono::seconds(5)));
    m_device.Server().StopFlood();
    EXPECT_EQ(m_device.Server().ReadCount(), 0u);
    EXPECT_EQ(m_log.Count(kLost), 0);
}

// A host that has no variables has nothing to probe with.
TEST_F(LivenessTest, HostWithoutVariablesIsNotProbed)
{
    StartAndConnect();
    const auto start = Clock::now();
    ASSERT_TRUE(WaitUntil([&] { return ElapsedMs(start) >= 3 * kIdleMs; }, std::chrono::seconds(3)));
    EXPECT_EQ(m_device.Server().ReadCount(), 0u);
    EXPECT_EQ(m_log.Count("Host A connected !"), 1);
}

devicesim::ServerOptions SlowAnswers()
{
    devicesim::ServerOptions options;
    options.answerDelayMs = kAnswerMs / 2;
    return options;
}

class LateAnswerTest : public LivenessTest
{
protected:
    LateAnswerTest() : LivenessTest(SlowAnswers()) {}
};

// Late is not lost: an answer within the answer time-out keeps the connection.
TEST_F(LateAnswerTest, DeviceAnsweringTheProbeLateStaysConnected)
{
    LinkedElement& gain = Link("<link variable='GAIN'/>");
    StartAndConnect();
    ASSERT_TRUE(Shows(gain, "0.0"));
    gain.Target().Clear();
    ASSERT_TRUE(WaitUntil([&] { return m_device.Server().ReadCount() >= 2; }, std::chrono::seconds(4)));
    EXPECT_EQ(m_log.Count(kLost), 0) << m_log.Dump();
    EXPECT_EQ(m_log.Count("Host A connected !"), 1);
    EXPECT_EQ(gain.Text(), "0.0");
    EXPECT_EQ(gain.Target().Count("error"), 0);
}
}  // namespace
