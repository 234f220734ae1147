/*
 * Tests CLinkSet on its own, without any device ever answering. It covers what Init returns for
 * elements with and without links, how the displayed text joins the top-level links, and how jobs
 * are grouped by host. It also covers writes that must fail or must do nothing, and that target
 * callbacks stay exclusive. Links are read as children of a `button` through the shared fixture,
 * and every host points at one unused loopback port.
 */
#include "links/link_set.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "links/host.h"
#include "links/host_list.h"
#include "links/link_job.h"
#include "links/orv_link_sequential.h"
#include "links/orv_link_var.h"
#include "links_fixture.h"
#include "support/log_capture.h"
#include "support/scripted_peer.h"

namespace
{
using linktest::LinkedElement;
using linktest::ParseXml;

// Two hosts whose port has no listener: a write that reached a worker would fail at once and say so in the log.
class LinkSetTest : public linktest::LinkSetsTest
{
protected:
    // Both hosts share the same port, so neither can connect.
    LinkSetTest()
    {
        int port;
        {
            // The peer is created in an inner block only to obtain a free loopback port number.
            // Destroying it at the closing brace leaves that port with no listener.
            orvtest::ScriptedPeer gone;
            port = gone.Port();
        }
        LoadHosts(linktest::HostsXml({{"A", port}, {"B", port}}));
    }
    // `expected` is the value Init must return: 0 for links read, 1 for no links, -1 for a failed
    // link.
    LinkedElement& Read(const std::string& links, int expected = 0) { return ReadLinks(links, expected); }
};

// Children that are not links are ignored: the empty element and `<led/><info/>` both give 1. One
// link among them is enough for 0.
TEST_F(LinkSetTest, InitTellsWhetherTheElementHasLinks)
{
    Read("", 1);
    Read("<led/><info/>", 1);
    Read("<led/><link type='fixed' value='1'/>", 0);
    // An empty `SEQ`, written in upper case, still counts as a link and gives 0.
    Read("<SEQ/>", 0);
    // The bare `<link/>` inside the `seq` fails, so the `seq` fails and Init returns -1. Only the
    // first fixed link stays in the set.
    Read("<link type='fixed'/><seq><link/></seq><link type='fixed'/>", -1);
    EXPECT_EQ(m_log.Count("<seq> failed init", wxLOG_Error), 1) << m_log.Dump();
    EXPECT_EQ(m_elements.back()->Set().GetLinks().size(), 1u) << "the failed seq is removed, later links not read";
}

TEST_F(LinkSetTest, ValueStringJoinsTheLinksAndFailsOnTheFirstWithoutValue)
{
    LinkedElement& fixed = Read(
        "<link type='fixed' value='A'/><link type='fixed' value=''/><link type='fixed' "
        "value='C'/>");
    EXPECT_EQ(fixed.Text(), "A\n\nC");
    LinkedElement& mixed = Read("<link type='fixed' value='A'/><link host='A' variable='GAIN'/>");
    EXPECT_EQ(mixed.Text(), "<none>");
    // OnAsync feeds a `name=value` line to host A as if the device had sent it, so GAIN gets a
    // value without any connection.
    m_hosts.FindHost("A")->OnAsync("GAIN=2");
    EXPECT_EQ(mixed.Text(), "A\n2");
}

// Variable links on one host share one job, in the order each host first appears. A fixed link and
// a `seq` each get a job of their own, with no host. A dynamic value leaves an empty placeholder
// in the values and makes the job not static. The off lists hold only the links that have a
// `valueoff`.
TEST_F(LinkSetTest, JobsGroupVariableLinksPerHostAndGiveOtherLinksTheirOwn)
{
    LinkedElement& element = Read(
        "<link host='A' variable='a1' value='1'/>"
        "<link host='B' variable='B1' value='on' valueoff='off'/>"
        "<link type='fixed' value='1'/>"
        "<link host='A' variable='A2' value='2' valueoff='0'><dynvalue><link type='fixed' value='9'/></dynvalue>"
        "</link>"
        "<seq><link host='B' variable='B2' value='1'/></seq>");
    const auto& jobs = element.Set().GetJobs();
    ASSERT_EQ(jobs.size(), 4u);

    EXPECT_EQ(jobs[0]->GetHost(), m_hosts.FindHost("A"));
    EXPECT_EQ(jobs[0]->GetNames(), (std::vector<wxString>{"a1", "A2"}));
    EXPECT_EQ(jobs[0]->GetValues(), (std::vector<wxString>{"1", ""})) << "a dynamic value is read at each press";
    EXPECT_FALSE(jobs[0]->IsStatic());
    EXPECT_EQ(jobs[0]->GetNamesOff(), std::vector<wxString>{"A2"});
    EXPECT_EQ(jobs[0]->GetValuesOff(), std::vector<wxString>{"0"});

    EXPECT_EQ(jobs[1]->GetHost(), m_hosts.FindHost("B"));
    EXPECT_EQ(jobs[1]->GetNames(), std::vector<wxString>{"B1"});
    EXPECT_TRUE(jobs[1]->IsStatic());

    EXPECT_EQ(jobs[2]->GetHost(), nullptr);
    EXPECT_FALSE(jobs[2]->GetOther()->IsVariable());
    EXPECT_NE(dynamic_cast<COrvLinkSequential*>(jobs[3]->GetOther()), nullptr)
        << "a sequential link's variables stay out of the host jobs";
}

// Neither link has a `valueoff`, so SetValue(0) has nothing to write and still returns true.
TEST_F(LinkSetTest, SwitchingOffWithoutValueOffStartsNoWorker)
{
    LinkedElement& element = Read("<link host='A' variable='A1' value='1'/><link host='B' variable='B1' value='1'/>");
    EXPECT_TRUE(element.Set().SetValue(0));
    EXPECT_EQ(m_log.Count("failed"), 0) << "nothing may have been written: " << m_log.Dump();
}

// Fixed and choice links refuse both numeric and string writes. An empty `seq` accepts every kind
// of write.
TEST_F(LinkSetTest, ComputedLinksRefuseWritesAndEmptySeqSucceeds)
{
    EXPECT_FALSE(Read("<link type='fixed' value='1'/>").Set().SetValue(1)) << "a fixed link cannot be written";
    EXPECT_FALSE(Read("<link type='choice'><choice/></link>").Set().SetValueString("x"));
    LinkedElement& empty = Read("<seq/>");
    EXPECT_TRUE(empty.Set().SetValue(1));
    EXPECT_TRUE(empty.Set().SetValue(0));
    EXPECT_TRUE(empty.Set().SetValueString("x"));
}

// The host never connected, so the write fails and exactly one warning names the host, the
// variable and the reason.
TEST_F(LinkSetTest, FailedHostWriteFailsTheAction)
{
    LinkedElement& element = Read("<link host='A' variable='A1' value='1'/>");
    EXPECT_FALSE(element.Set().SetValue(1));
    EXPECT_EQ(m_log.Count("[A] can not write A1: not connected", wxLOG_Warning), 1) << m_log.Dump();
}

// The control callbacks of all link sets run under one lock: two hosts delivering values at the same time never
// run two callbacks at once.
class ExclusiveTarget : public CLinkTarget
{
public:
    void OnValue()
    {
        // exchange returns the previous flag, so finding it already true means another callback is
        // still inside.
        if (m_inside.exchange(true))
            m_overlaps.fetch_add(1);
        // Yielding while inside widens the window in which an overlapping call would be caught.
        std::this_thread::yield();
        m_inside.store(false);
    }

    std::atomic<bool> m_inside{false};
    std::atomic<int> m_overlaps{0};
};

// Each thread delivers 2000 values to its own host. OnValue serves as both the value and the error
// callback, so any overlap in either one is counted.
TEST_F(LinkSetTest, CallbacksNeverRunAtTheSameTime)
{
    ExclusiveTarget target;
    auto document = ParseXml("<button><link host='A' variable='X'/><link host='B' variable='Y'/></button>");
    CLinkSet set(&m_hosts, &target);
    set.SetCallbacks(&ExclusiveTarget::OnValue, &ExclusiveTarget::OnValue);
    ASSERT_EQ(set.Init(document.get()), 0);
    auto deliver = [&](const char* host, const char* name) {
        // The log capture is attached to each delivering thread so that messages logged there are
        // recorded as well.
        m_log.AttachThisThread();
        for (int i = 0; i < 2000; ++i)
            m_hosts.FindHost(host)->OnAsync(wxString::Format("%s=%d", name, i));
    };
    std::thread first(deliver, "A", "X");
    std::thread second(deliver, "B", "Y");
    first.join();
    second.join();
    EXPECT_EQ(target.m_overlaps.load(), 0);
}
}  // namespace
