/*
 * Runs a control's device queries on a worker thread, one worker at a time, and caches the result
 * under m_lock. NoteNeeded only sets an atomic flag. Start, on the GUI thread, checks that flag,
 * the cache, the running flag and the retry delay, then runs Ask on a worker. Ask asks the range
 * first and the other queries only when the range succeeded. Store then keeps the answers unless
 * Forget raised the generation in the meantime.
 */
#include "controls/range_query.h"

#include <utility>

#include "links/orv_link_base.h"

// kRange is always or-ed in, so the range is asked whatever the caller passes.
CRangeQuery::CRangeQuery(unsigned queries, Done done) : m_queries(queries | kRange), m_done(std::move(done)) {}

CRangeQuery::~CRangeQuery()
{
    Join();
}

void CRangeQuery::NoteNeeded()
{
    m_needed.store(true, std::memory_order_release);
}

bool CRangeQuery::IsNeeded() const
{
    if (!m_needed.load(std::memory_order_acquire))
        return false;
    std::lock_guard<std::mutex> guard(m_lock);
    return !m_cached;
}

bool CRangeQuery::Start(COrvLinkBase* link)
{
    if (m_running.load(std::memory_order_acquire) || !IsNeeded())
        return false;
    // m_running is false here, so any earlier worker has ended; a joinable std::thread must be
    // joined before it is assigned again.
    Join();  // a worker that has ended
    unsigned generation;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_failedOnce && Clock::now() - m_lastFailure < std::chrono::milliseconds(kRetryDelayMs))
            return false;
        generation = m_generation;
    }
    // The flag is cleared before asking, so after a failure the next attempt waits for another
    // NoteNeeded.
    m_needed.store(false, std::memory_order_release);
    if (!link)
    {
        // With no link, empty answers are cached as a success without a worker, and the query
        // count is not raised.
        Store(CAnswers(), true, generation);
        return false;
    }
    m_running.store(true, std::memory_order_release);
    ++m_queryCount;
    m_worker = std::thread([this, link, generation] { Ask(link, generation); });
    return true;
}

void CRangeQuery::Ask(COrvLinkBase* link, unsigned generation)
{
    CAnswers answers;
    const bool ok = link->GetRange(answers.m_range);
    if (ok && (m_queries & kLogScale))
        answers.m_logScaleAnswered = link->GetLogScale(answers.m_logScale);
    if (ok && (m_queries & kStep))
        answers.m_stepAnswered = link->GetStep(answers.m_step);
    Store(answers, ok, generation);
    // The flag is cleared before m_done runs, so a Start that the notifier leads to is not refused
    // as running.
    m_running.store(false, std::memory_order_release);
    if (m_done)
        m_done();
}

void CRangeQuery::Store(const CAnswers& answers, bool ok, unsigned generation)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!ok)
    {
        m_failedOnce = true;
        m_lastFailure = Clock::now();
        // Asked again with the next value or press.
        return;
    }
    // A Forget during the query raised m_generation, so these older answers are dropped.
    if (generation != m_generation)
        return;
    m_answers = answers;
    m_cached = true;
}

bool CRangeQuery::GetAnswers(CAnswers& answers) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_cached)
        return false;
    answers = m_answers;
    return true;
}

void CRangeQuery::Forget()
{
    std::lock_guard<std::mutex> guard(m_lock);
    ++m_generation;
    m_cached = false;
    m_answers = CAnswers();
}

void CRangeQuery::Join()
{
    if (m_worker.joinable())
        m_worker.join();
}
