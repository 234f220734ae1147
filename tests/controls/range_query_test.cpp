/*
 * Exercises CRangeQuery against an in-memory link whose GetRange can be held. NoteNeeded must come
 * before Start launches a worker. The worker asks the link for the answers the flags select, runs
 * the callback and leaves the answers for GetAnswers, where they stay cached. A failed query is
 * asked again only after a new need and kRetryDelayMs; Forget drops cached or in-flight answers,
 * and destruction waits for the worker.
 */
#include "controls/range_query.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "links/orv_link_base.h"
#include "support/wait_until.h"

namespace
{
using orvtest::WaitUntil;

// A link whose device queries answer from fields, each call counted; a held link keeps the worker waiting until it
// is released.
class QueryLink : public COrvLinkBase
{
public:
    // No host is given; the link answers only from its own fields.
    QueryLink() : COrvLinkBase(nullptr) {}

    int Init(wxXmlNode*) override { return 0; }
    bool SetValueString(const wxString&) override { return false; }
    bool SetValue(int) override { return false; }
    int GetValue(wxString&) override { return -1; }
    int GetInt(int&) override { return -1; }
    int GetBool(bool&) override { return -1; }
    bool GetRange(wxString& text) override
    {
        // Counted before waiting, so a held worker already shows in the count.
        ++m_rangeCalls;
        std::unique_lock<std::mutex> lock(m_lock);
        m_released.wait(lock, [this] { return !m_held; });
        text = m_range;
        return m_ok;
    }
    bool GetChannels(wxString&) override { return false; }
    bool GetDims(wxString&) override { return false; }
    bool GetLogScale(wxString& text) override
    {
        // Log scale always answers "1"; GetStep fails, so a requested step stays unanswered.
        text = "1";
        return true;
    }
    bool GetStep(wxString&) override { return false; }

    void Hold()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_held = true;
    }
    // The flag is cleared under the lock, and the waiters are woken once the lock is released.
    void Release()
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_held = false;
        }
        m_released.notify_all();
    }

    std::atomic<int> m_rangeCalls{0};
    // Atomic because the worker reads it while the test changes it.
    std::atomic<bool> m_ok{true};
    wxString m_range = "-60;0";

private:
    std::mutex m_lock;
    std::condition_variable m_released;
    bool m_held = false;
};

class RangeQueryTest : public testing::Test
{
protected:
    bool Answered(CRangeQuery& query)
    {
        CRangeQuery::CAnswers answers;
        // Polls until GetAnswers succeeds or WaitUntil gives up.
        return WaitUntil([&] { return query.GetAnswers(answers); });
    }

    QueryLink m_link;
    std::atomic<int> m_done{0};
};

TEST_F(RangeQueryTest, NothingIsAskedUntilNeeded)
{
    CRangeQuery query(CRangeQuery::kRange, [this] { ++m_done; });
    // Without NoteNeeded, Start launches nothing.
    EXPECT_FALSE(query.Start(&m_link));
    query.Join();
    EXPECT_EQ(m_link.m_rangeCalls.load(), 0);
    EXPECT_EQ(query.GetQueryCount(), 0);
}

TEST_F(RangeQueryTest, AsksOnceOnAWorkerAndCachesTheAnswers)
{
    CRangeQuery query(CRangeQuery::kRange | CRangeQuery::kLogScale | CRangeQuery::kStep, [this] { ++m_done; });
    m_link.Hold();
    query.NoteNeeded();
    EXPECT_TRUE(query.Start(&m_link));  // returns while the device has not answered
    query.NoteNeeded();
    EXPECT_FALSE(query.Start(&m_link)) << "a second worker while the first still waits";
    m_link.Release();
    ASSERT_TRUE(Answered(query));
    EXPECT_TRUE(WaitUntil([&] { return m_done.load() == 1; }));

    CRangeQuery::CAnswers answers;
    ASSERT_TRUE(query.GetAnswers(answers));
    EXPECT_EQ(answers.m_range, "-60;0");
    EXPECT_TRUE(answers.m_logScaleAnswered);
    EXPECT_EQ(answers.m_logScale, "1");
    // The failed step does not keep GetAnswers from succeeding; it only leaves m_stepAnswered
    // false.
    EXPECT_FALSE(answers.m_stepAnswered);
    query.NoteNeeded();
    EXPECT_FALSE(query.Start(&m_link)) << "cached answers are not asked again";
    query.Join();
    // One range call in total: the cached answers were not asked again.
    EXPECT_EQ(m_link.m_rangeCalls.load(), 1);
}

TEST_F(RangeQueryTest, AFailureIsAskedAgainAtTheNextNeedAtMostOnceASecond)
{
    CRangeQuery query(CRangeQuery::kRange, [this] { ++m_done; });
    m_link.m_ok = false;
    query.NoteNeeded();
    ASSERT_TRUE(query.Start(&m_link));
    ASSERT_TRUE(WaitUntil([&] { return m_done.load() == 1; }));
    CRangeQuery::CAnswers answers;
    EXPECT_FALSE(query.GetAnswers(answers));

    EXPECT_FALSE(query.Start(&m_link)) << "no need noted since the failure";
    query.NoteNeeded();
    EXPECT_FALSE(query.Start(&m_link)) << "within a second of the failure";
    m_link.m_ok = true;
    // Taken after the failure, so the measured time underestimates the wait; the check allows 100
    // ms below kRetryDelayMs.
    const auto failed = std::chrono::steady_clock::now();
    ASSERT_TRUE(WaitUntil([&] { return query.Start(&m_link); }, std::chrono::seconds(3)));
    EXPECT_GE(orvtest::ElapsedMs(failed), CRangeQuery::kRetryDelayMs - 100);
    EXPECT_TRUE(Answered(query));
    query.Join();
    // Two range calls: the failed one and the retry.
    EXPECT_EQ(m_link.m_rangeCalls.load(), 2);
}

TEST_F(RangeQueryTest, ForgetDropsTheAnswersAndAnAnswerOfBeforeTheForget)
{
    CRangeQuery query(CRangeQuery::kRange, [this] { ++m_done; });
    m_link.Hold();
    query.NoteNeeded();
    ASSERT_TRUE(query.Start(&m_link));
    query.Forget();  // the value was lost while the device was asked
    m_link.Release();
    ASSERT_TRUE(WaitUntil([&] { return m_done.load() == 1; }));
    CRangeQuery::CAnswers answers;
    // The callback still runs once, but the answer obtained before the Forget is dropped.
    EXPECT_FALSE(query.GetAnswers(answers));

    query.NoteNeeded();
    ASSERT_TRUE(query.Start(&m_link));
    ASSERT_TRUE(Answered(query));
    query.Forget();
    EXPECT_FALSE(query.GetAnswers(answers));
    // Forget also clears the noted need.
    EXPECT_FALSE(query.IsNeeded());
}

TEST_F(RangeQueryTest, WithoutALinkTheAnswersAreEmptyAtOnce)
{
    // A null callback is accepted.
    CRangeQuery query(CRangeQuery::kRange, nullptr);
    query.NoteNeeded();
    EXPECT_FALSE(query.Start(nullptr));
    CRangeQuery::CAnswers answers;
    // With no link, GetAnswers succeeds at once with empty answers, and no query is counted.
    ASSERT_TRUE(query.GetAnswers(answers));
    EXPECT_TRUE(answers.m_range.empty());
    EXPECT_EQ(query.GetQueryCount(), 0);
}

TEST_F(RangeQueryTest, DestructionWaitsForTheWorker)
{
    auto query = std::make_unique<CRangeQuery>(CRangeQuery::kRange, [this] { ++m_done; });
    m_link.Hold();
    query->NoteNeeded();
    ASSERT_TRUE(query->Start(&m_link));
    std::thread release([this] {
        // Waits until the worker is inside GetRange before releasing it, so the reset below begins
        // while the worker is held.
        WaitUntil([this] { return m_link.m_rangeCalls.load() == 1; });
        m_link.Release();
    });
    query.reset();
    // reset returns only after the worker has finished, callback included.
    EXPECT_EQ(m_done.load(), 1);
    release.join();
}
}  // namespace
