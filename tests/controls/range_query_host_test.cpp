// Device queries against a simulated device: refused where they would block the threads that read the device,
// answered once on the worker of a CRangeQuery.
#include <gtest/gtest.h>

#include <atomic>

#include "controls/range_query.h"
#include "links/orv_link_base.h"
#include "links_fixture.h"
#include "support/wait_until.h"

namespace
{
using linktest::ParseXml;
using linktest::Simulator;
using orvtest::WaitUntil;

// A target that asks its link for the range inside its value callback, as a careless control would.
class QueryingTarget : public CLinkTarget
{
public:
    void OnLinkError() {}
    // Runs as the link's value callback, where GetRange must fail at once rather than wait for the
    // device.
    void OnLinkValue()
    {
        wxString range;
        m_answered = m_set->GetLinks().front()->GetRange(range);
        ++m_calls;
    }

    // Set after the set is built, since the set needs the target first.
    CLinkSet* m_set = nullptr;
    // Atomic because the callback and the test's polling can run on different threads.
    std::atomic<int> m_calls{0};
    // Starts true, so a false can only come from a refused call.
    std::atomic<bool> m_answered{true};
};

class RangeQueryHostTest : public linktest::OneHostTest
{
protected:
    // VU answers -12;-20, with range -60;0 over two channels.
    Simulator m_device{"VU -12;-20 range=-60;0 channels=2 vu\nOTHER 0\n"};
};

TEST_F(RangeQueryHostTest, AQueryInsideALinkCallbackFailsAtOnceWithAWarning)
{
    LoadHost(m_device.Port());
    QueryingTarget target;
    CLinkSet set(&m_hosts, &target);
    target.m_set = &set;
    set.SetCallbacks(&QueryingTarget::OnLinkValue, &QueryingTarget::OnLinkError);
    auto element = ParseXml("<info host='A'><link variable='VU'/></info>");
    ASSERT_EQ(set.Init(element.get()), 0);
    StartAndConnect();
    ASSERT_TRUE(WaitUntil([&] { return target.m_calls.load() > 0; })) << m_log.Dump();
    EXPECT_FALSE(target.m_answered.load());
    EXPECT_TRUE(m_log.Contains("range VU refused", wxLOG_Warning)) << m_log.Dump();
    // A later change must still reach the target, and the refusal must not have made the host
    // reconnect.
    m_device.Model().Change("VU", "-3;-4");
    ASSERT_TRUE(WaitUntil([&] { return target.m_calls.load() > 1; }));
    EXPECT_EQ(m_log.Count("Host A connected !"), 1) << "no reconnection\n" << m_log.Dump();
}

TEST_F(RangeQueryHostTest, AWorkerAsksTheDeviceOnceWhileTheAnswerIsDelayed)
{
    devicesim::ServerOptions slow;
    // A 200 ms answer delay keeps the first query in flight, and the 1000 ms answer timeout set
    // below is long enough that it does not expire.
    slow.answerDelayMs = 200;
    Simulator device("VU -12;-20 range=-60;0 channels=2 vu\n", slow);
    LoadHost(device.Port());
    Host().SetAnswerTimeout(1000);
    linktest::LinkedElement& meter = Link("<link variable='VU'/>");
    StartAndConnect();
    ASSERT_TRUE(Shows(meter, "-12;-20"));

    std::atomic<int> done{0};
    CRangeQuery query(CRangeQuery::kRange, [&] { ++done; });
    query.NoteNeeded();
    ASSERT_TRUE(query.Start(meter.Link()));
    query.NoteNeeded();  // a value arriving meanwhile
    // A second Start is refused while the worker is still waiting.
    EXPECT_FALSE(query.Start(meter.Link()));
    ASSERT_TRUE(WaitUntil([&] { return done.load() == 1; }));
    CRangeQuery::CAnswers answers;
    ASSERT_TRUE(query.GetAnswers(answers));
    EXPECT_EQ(answers.m_range, "-60;0");
    EXPECT_EQ(query.GetQueryCount(), 1);
}
}  // namespace
