// A button whose host sits at an address where nothing answers: the host thread spends its connect time-out (5 s)
// waiting, and a press must not wait with it. The write fails at once and is dropped: when a device shows up at
// that address later, it receives the subscriptions and nothing else.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>

#include "button_window_fixture.h"
#include "support/unanswered_port.h"

namespace
{
using buttontest::ButtonWindowTest;
using buttontest::kMiddle;
using Clock = std::chrono::steady_clock;

const char kVariables[] = "STATE 0\nLABEL \"ON\"\n";

long MillisecondsSince(Clock::time_point start)
{
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

struct PressCase
{
    const char* name;
    // The press lands while the button still shows the device's last value (the loss is reported by the host
    // thread a moment later): it acts, and the write must fail at once. Otherwise the button shows the host
    // unreachable and does not act at all.
    bool beforeTheLossIsShown;
};

class UnreachableHost : public ButtonWindowTest, public testing::WithParamInterface<PressCase>
{
protected:
    // Host A is moved to the address that accepts nothing and started; it is busy connecting when this returns.
    void StartOnUnansweredPort()
    {
        ASSERT_TRUE(m_unanswered->IsFull());
        m_hosts.Clear();
        auto hosts = linktest::ParseXml(linktest::HostsXml({{"A", m_unanswered->Port()}}));
        m_hosts.Load(hosts.get());
        m_hosts.StartAll();
        ASSERT_TRUE(m_log.WaitFor("Host A connecting...")) << m_log.Dump();
    }

    // A device appears at the address the host keeps trying; its writes are counted from then on.
    void DeviceAppears()
    {
        const int port = m_unanswered->Port();
        m_unanswered.reset();  // the pending connect is refused now, and the host tries again
        devicesim::ServerOptions options;
        options.port = port;
        options.meterPeriodMs = 0;
        m_late = std::make_unique<linktest::Simulator>(kVariables, options);
        ASSERT_EQ(m_late->Port(), port);
        m_lateListener = m_late->Model().AddListener([this](const std::string&, const std::string&) { ++m_lateChanges; });
    }

    ~UnreachableHost() override
    {
        m_frame->DestroyChildren();  // the buttons' links, then the hosts, before the late device goes
        m_hosts.Clear();
        if (m_late)
            m_late->Model().RemoveListener(m_lateListener);
    }

    std::unique_ptr<orvtest::CUnansweredPort> m_unanswered = std::make_unique<orvtest::CUnansweredPort>();
    std::unique_ptr<linktest::Simulator> m_late;
    int m_lateListener = 0;
    std::atomic<int> m_lateChanges{0};
};

TEST_P(UnreachableHost, PressReturnsAtOnceAndTheWriteIsNeverSentLater)
{
    const bool acts = GetParam().beforeTheLossIsShown;
    StartOnUnansweredPort();
    CButton* button = Make("<button maintain_ms='0'><link host='A' variable='STATE' value='1' valueoff='0'/></button>");
    ASSERT_TRUE(button->IsInError()) << "no value has come from the device";
    if (acts)
        button->SetError(false);

    const auto pressed = Clock::now();
    Enter(button, kMiddle);
    Down(button, kMiddle);
    if (acts)
    {
        EXPECT_TRUE(PumpUntil([&] { return m_frame->activity == 1; }, 1000));
    }
    Up(button, kMiddle);
    EXPECT_LT(MillisecondsSince(pressed), 50) << m_log.Dump();
    EXPECT_EQ(m_frame->activity, acts ? 1 : 0);
    EXPECT_EQ(m_log.Count("[A] can not write STATE: not connected", wxLOG_Warning), acts ? 1 : 0) << m_log.Dump();
    EXPECT_FALSE(button->IsSelected()) << "the button keeps showing no value";

    DeviceAppears();
    ASSERT_TRUE(PumpUntil([&] { return m_log.Count("Host A connected !") == 1 && !button->IsInError(); }, 8000))
        << m_log.Dump();
    PumpFor(300);  // a write kept back would go out right after the subscriptions
    EXPECT_EQ(m_lateChanges.load(), 0);
    EXPECT_EQ(m_late->Value("STATE"), "0");
    EXPECT_FALSE(button->IsSelected());
    EXPECT_EQ(m_log.Count("[A] can not write STATE: not connected", wxLOG_Warning), acts ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Presses, UnreachableHost,
                         testing::Values(PressCase{"OnAButtonShownUnreachable", false},
                                         PressCase{"BeforeTheLossIsShown", true}),
                         [](const testing::TestParamInfo<PressCase>& info) { return info.param.name; });
}  // namespace
