// CHost: the poll cycle, which reads every poll-mode variable of the host in one batch, and the liveness probe,
// which finds a device that has gone silent without closing the connection.
#include <wx/log.h>

#include "links/host.h"
#include "platform/log_levels.h"

void CHost::Poll()
{
    if (!EnsureConnected())
        return;
    if (!ProbeWhenIdle())
    {
        // The connection is lost: every link loses its value now, then the host reconnects with its back-off.
        EnsureConnected();
        return;
    }
    const std::shared_ptr<const CPollList> list = TakePollList();
    if (!list)
        return;
    std::vector<wxString> answers;
    std::uint64_t session;
    const bool sent = ExchangeBatch(list->m_batch, list->m_names, answers, session);
    ApplyPollAnswers(*list, answers, sent);
    if (sent && answers.size() < list->m_names.size())
        DropSession(session);
}

// A subscribed variable only changes when the device says so: a device that has lost power or its path says
// nothing, and without a probe its last values would stay on screen as if live. Any line received restarts the
// idle clock, so a busy device is never probed and a quiet one costs one read per idle limit. The answer is taken
// as a poll answer, so it refreshes the value too. False when the device did not answer: the session is dropped.
bool CHost::ProbeWhenIdle()
{
    const auto silent = Clock::now() - m_channel.GetLastReceived();
    if (silent < std::chrono::milliseconds(m_idleLimit.load()))
        return true;
    wxString name;
    CVariableRecord* record = ProbeVariable(name);
    if (!record)
        return true;  // a host without variables has nothing to read, and nothing on screen to go stale
    wxString answer;
    std::uint64_t session;
    if (Exchange(name + wxS('?'), answer, session))
    {
        std::lock_guard<std::mutex> guard(m_varsLock);
        StorePolled(*record, answer);
        return true;
    }
    if (session != 0)
        wxLogWarning("Host %s does not answer, connection lost", m_alias);
    DropSession(session);
    return false;
}

// The variable the probe reads: the first subscribed one, else the first the device knows; null when none.
CVariableRecord* CHost::ProbeVariable(wxString& upperName)
{
    std::lock_guard<std::mutex> guard(m_varsLock);
    const std::pair<wxString, std::unique_ptr<CVariableRecord>>* known = nullptr;
    for (const auto& entry : m_vars)
    {
        if (!entry.second->m_linked)
            continue;
        if (!entry.second->m_pollMode)
        {
            known = &entry;
            break;
        }
        if (!known)
            known = &entry;
    }
    if (!known)
        return nullptr;
    upperName = known->first;
    return known->second.get();
}

// Variables lock held. An answer is stored unchanged (also one starting with '*'); the links hear of it only when
// the value changed or the variable had none.
void CHost::StorePolled(CVariableRecord& record, const wxString& answer)
{
    if (record.m_hasValue && record.m_value == answer)
        return;
    record.m_value = answer;
    record.m_hasValue = true;
    record.NotifyChange();
}

// Sends a batch and reads one answer per command, in order, under the request lock; stops at the first answer that
// does not come. False when the batch could not be sent. session tells which connection the exchange used.
bool CHost::ExchangeBatch(const wxString& batch, const std::vector<wxString>& names, std::vector<wxString>& answers,
                          std::uint64_t& session)
{
    std::lock_guard<std::mutex> request(m_channel.GetRequestLock());
    session = m_channel.GetClient().LoggedInConnection();
    if (!m_channel.SendCommands(batch))
        return false;
    answers.reserve(names.size());
    m_channel.WaitAnswers(names, answers);
    return true;
}

// The poll list, built when the subscriptions have changed since the last cycle; null when no variable is in poll
// mode.
std::shared_ptr<const CHost::CPollList> CHost::TakePollList()
{
    std::lock_guard<std::mutex> guard(m_varsLock);
    if (!m_pollList)
    {
        auto list = std::make_shared<CPollList>();
        for (const auto& entry : m_vars)
        {
            if (!entry.second->m_linked || !entry.second->m_pollMode)
                continue;
            list->m_records.push_back(entry.second.get());
            list->m_names.push_back(entry.first);
            list->m_batch += entry.first + "?\n";
        }
        m_pollList = std::move(list);
    }
    if (m_pollList->m_records.empty())
        return nullptr;
    return m_pollList;
}

// Applies the answers read, in list order; the first variable without an answer loses its value.
void CHost::ApplyPollAnswers(const CPollList& list, const std::vector<wxString>& answers, bool sent)
{
    std::lock_guard<std::mutex> guard(m_varsLock);
    if (!sent)
    {
        LogVerbose4("Poll for %s failed", m_alias);
        for (CVariableRecord* record : list.m_records)
            record->Invalidate();
        return;
    }
    for (std::size_t i = 0; i < answers.size(); ++i)
        StorePolled(*list.m_records[i], answers[i]);
    if (answers.size() < list.m_records.size())
    {
        CVariableRecord& failed = *list.m_records[answers.size()];
        LogVerbose4("Poll for %s failed", failed.m_displayName);
        failed.Invalidate();
    }
}
