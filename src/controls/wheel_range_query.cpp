/*
 * Runs a wheel's range query on its own worker thread. Ask starts one worker per query. Run fills
 * an Answers record from the link, stores it under the mutex, then queues EVT_WHEEL_RANGE_ANSWERED
 * to the owner, and Take moves the answers out on the GUI thread.
 */
#include "controls/wheel_range_query.h"

#include "links/orv_link_base.h"

wxDEFINE_EVENT(EVT_WHEEL_RANGE_ANSWERED, wxThreadEvent);

CWheelRangeQuery::~CWheelRangeQuery()
{
    Join();
}

void CWheelRangeQuery::Join()
{
    if (m_worker.joinable())
        m_worker.join();
}

bool CWheelRangeQuery::IsBusy() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Busy lasts until the answers are taken, so a new worker can never overwrite answers the
    // owner has not yet seen.
    return m_running || m_answers.has_value();
}

bool CWheelRangeQuery::Ask(COrvLinkBase* link, bool askStep)
{
    wxASSERT(wxIsMainThread());
    if (!link || IsBusy())
        return false;
    if (m_failed && std::chrono::steady_clock::now() - m_lastFailure < kRetryInterval)
        return false;
    // The previous worker has finished here, but its thread object must be joined before it can be
    // assigned a new thread.
    Join();
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_running = true;
    }
    ++m_queries;
    m_worker = std::thread(&CWheelRangeQuery::Run, this, link, askStep);
    return true;
}

// Worker thread: each query is a blocking exchange with the device (or fails at once without a session).
void CWheelRangeQuery::Run(COrvLinkBase* link, bool askStep)
{
    Answers answers;
    answers.rangeOk = link->GetRange(answers.range);
    if (answers.rangeOk)
    {
        wxString text;
        if (link->GetLogScale(text))
            answers.logScale = text;
        if (askStep && link->GetStep(text))
            answers.step = text;
    }
    {
        // Stores the answers and clears the running flag in one locked step, so IsBusy never sees
        // a moment with neither.
        std::lock_guard<std::mutex> guard(m_lock);
        m_answers = answers;
        m_running = false;
    }
    wxQueueEvent(m_owner, new wxThreadEvent(EVT_WHEEL_RANGE_ANSWERED));
}

std::optional<CWheelRangeQuery::Answers> CWheelRangeQuery::Take()
{
    wxASSERT(wxIsMainThread());
    std::optional<Answers> answers;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Swapping leaves nothing behind, so each answer set is handed out once.
        answers.swap(m_answers);
    }
    return answers;
}

void CWheelRangeQuery::SetUsable(bool usable)
{
    m_failed = !usable;
    if (m_failed)
        m_lastFailure = std::chrono::steady_clock::now();
}
