// CHost: connecting, logging in, re-subscribing, and the retry delay while a device stays unreachable.
#include <algorithm>

#include <wx/log.h>

#include "links/host.h"
#include "links/link_text.h"
#include "platform/log_levels.h"

namespace
{
// The login text for messages: the user name, and never the password.
wxString MaskedLogin(const wxString& login)
{
    const int comma = login.Find(',');
    return comma == wxNOT_FOUND ? login : login.Left(comma) + ",***";
}
}  // namespace

bool CHost::IsUsable()
{
    COrvantaClient& client = m_channel.GetClient();
    return client.IsConnected() && client.IsLoggedIn();
}

bool CHost::ConnectHost()
{
    {
        std::lock_guard<std::recursive_mutex> guard(m_connectionLock);
        const Session session = OpenSession();
        if (session != Session::kOpened)
            return session == Session::kAlreadyOpen;
    }
    SubscribeAll();
    return true;
}

// Steps up to the login, under the connection lock.
CHost::Session CHost::OpenSession()
{
    COrvantaClient& client = m_channel.GetClient();
    if (IsUsable())
        return Session::kAlreadyOpen;
    if (client.IsConnected())
        client.Disconnect();  // a handshake that went wrong left the socket open
    LogVerbose5("Host %s setting timeout...", m_alias);
    client.SetConfiguredTimeout(kConnectTimeoutMs);
    LogVerbose5("Host %s connecting...", m_alias);
    if (client.Open(m_hostName, m_port) != CTelnetClient::kOk)
    {
        LogVerbose4("Connect to %s:%d failed", m_hostName, m_port);
        client.Disconnect();
        NoteConnectResult(false);
        return Session::kFailed;
    }
    LogVerbose5("Host %s logging...", m_alias);
    if (client.Login(m_login) != CTelnetClient::kOk)
    {
        LogVerbose4("Login to %s:%d with %s failed", m_hostName, m_port, MaskedLogin(m_login));
        client.Disconnect();
        NoteConnectResult(false);
        return Session::kFailed;
    }
    LogVerbose5("Host %s starting...", m_alias);
    if (!m_channel.IsRunning())
        m_channel.Start();
    m_channel.NoteSessionStarted();  // the login answer was the last line received
    LogVerbose5("Host %s connected !", m_alias);
    m_connectedOnce = true;
    m_sessionUp = true;
    NoteConnectResult(true);
    return Session::kOpened;
}

// Connection lock held. After a failure the poll cycle waits before trying again, twice as long after each further
// failure (from twice the poll interval up to kMaxRetryDelayMs); a success lets the next attempt go at once.
void CHost::NoteConnectResult(bool connected)
{
    if (connected)
    {
        m_failedConnects = 0;
        m_nextConnect = Clock::time_point();
        return;
    }
    m_failedConnects = std::min(m_failedConnects + 1, 16);
    const long long delay =
        std::min<long long>(static_cast<long long>(GetPollInterval()) << m_failedConnects, kMaxRetryDelayMs);
    m_nextConnect = Clock::now() + std::chrono::milliseconds(delay);
}

// Brings the session back when it is down. A session found lost is reported once and every link is told that its
// value is gone before reconnecting, so that no control keeps showing a value of a connection that no longer
// exists. Host thread: it honours the retry delay unless a write asked for the device meanwhile.
bool CHost::EnsureConnected()
{
    bool reconnecting;
    {
        std::lock_guard<std::recursive_mutex> guard(m_connectionLock);
        if (IsUsable())
            return true;
        if (m_sessionUp)
        {
            m_sessionUp = false;
            m_connectedOnce = false;
        }
        if (m_reconnectNow.exchange(false))
            NoteConnectResult(true);  // someone is waiting for the device: try now, and back off from the start
        if (Clock::now() < m_nextConnect)
            return false;
        reconnecting = !m_connectedOnce;
    }
    if (reconnecting)
    {
        LogVerbose4("Host %s try to reconnect...", m_alias);
        InvalidateAll();
    }
    return ConnectHost() && IsUsable();
}

// Every variable is subscribed in one batch, and the ones the device will only have read are read in a second
// one: after a reconnect the controls get their values back within two round trips, however many there are.
// Notifications sent meanwhile, typically the current values of the variables just subscribed, are held back and
// delivered afterwards on this thread, in order.
void CHost::SubscribeAll()
{
    HoldAsync();
    {
        std::lock_guard<std::mutex> guard(m_varsLock);
        std::lock_guard<std::recursive_mutex> connection(m_connectionLock);
        if (IsUsable() && !m_vars.empty())
            SubscribeBatch();
    }
    ReleaseAsync();
}

// Variables and connection locks held. Handles the answers in order as one LinkVariable per variable would: the
// first variable without an answer loses its value and ends the session, those after it are left for the next
// session.
void CHost::SubscribeBatch()
{
    m_pollList.reset();
    wxString batch;
    std::vector<wxString> names;
    names.reserve(m_vars.size());
    for (const auto& entry : m_vars)
    {
        names.push_back(entry.first);
        batch += entry.first + "!\n";
    }
    std::vector<wxString> answers;
    std::uint64_t session = 0;
    const bool sent = ExchangeBatch(batch, names, answers, session);
    std::vector<std::size_t> refused;
    for (std::size_t i = 0; i < answers.size(); ++i)
    {
        CVariableRecord& record = *m_vars[i].second;
        record.m_hasValue = false;
        record.m_linked = !IsRefusal(answers[i]);
        record.m_pollMode = !record.m_linked;
        if (!record.m_linked)
            refused.push_back(i);
    }
    if (!sent || answers.size() < names.size())
    {
        LogVerbose4("[%s] LinkVariable for %s failed", m_alias, names[answers.size()]);
        FailLink(names[answers.size()], *m_vars[answers.size()].second, session);
    }
    if (!refused.empty() && IsUsable())
        ReadPollVariables(refused);
}

// Variables and connection locks held. Reads the variables whose subscription was refused, in one batch; each
// answered one is in poll mode from now on.
void CHost::ReadPollVariables(const std::vector<std::size_t>& indexes)
{
    wxString batch;
    std::vector<wxString> names;
    for (std::size_t index : indexes)
    {
        names.push_back(m_vars[index].first);
        batch += m_vars[index].first + "?\n";
    }
    std::vector<wxString> answers;
    std::uint64_t session = 0;
    const bool sent = ExchangeBatch(batch, names, answers, session);
    for (std::size_t i = 0; i < answers.size(); ++i)
    {
        if (!StorePollAnswer(names[i], *m_vars[indexes[i]].second, answers[i]))
            wxLogError("Can not get variable '%s' value", names[i]);
    }
    if (!sent || answers.size() < names.size())
    {
        LogVerbose4("[%s] LinkVariable (poll) for %s failed", m_alias, names[answers.size()]);
        FailLink(names[answers.size()], *m_vars[indexes[answers.size()]].second, session);
    }
}

// The first variable of a batch whose exchange failed in transport.
void CHost::FailLink(const wxString& name, CVariableRecord& record, std::uint64_t session)
{
    LinkLost(record, session);
    wxLogError("Can not get variable '%s' value", name);
}

// Variables lock held.
bool CHost::LinkVariable(const wxString& name, CVariableRecord& record)
{
    std::lock_guard<std::recursive_mutex> guard(m_connectionLock);
    if (!IsUsable())
        return true;  // subscribed by the next ConnectHost
    m_pollList.reset();
    record.m_linked = false;
    record.m_pollMode = true;
    record.m_hasValue = false;
    const std::uint64_t session = m_channel.GetClient().LoggedInConnection();
    wxString answer;
    if (!m_channel.RequestAndWait(name + "!", &answer))
    {
        LogVerbose4("[%s] LinkVariable for %s failed", m_alias, name);
        return LinkLost(record, session);
    }
    if (!IsRefusal(answer))
    {
        record.m_linked = true;
        record.m_pollMode = false;
        return true;
    }
    return ReadPollVariable(name, record, session);
}

// The device refused the subscription: the variable is read by the poll cycle from now on.
bool CHost::ReadPollVariable(const wxString& name, CVariableRecord& record, std::uint64_t session)
{
    wxString answer;
    if (!m_channel.RequestAndWait(name + "?", &answer))
    {
        LogVerbose4("[%s] LinkVariable (poll) for %s failed", m_alias, name);
        return LinkLost(record, session);
    }
    return StorePollAnswer(name, record, answer);
}

// The answer to the read of a variable whose subscription was refused: a value puts it in poll mode, a refusal
// leaves it without one. False on a refusal.
bool CHost::StorePollAnswer(const wxString& name, CVariableRecord& record, const wxString& answer)
{
    if (IsRefusal(answer))
    {
        LogVerbose4("[%s] LinkVariable (poll) for %s failed (%s)", m_alias, name, answer);
        record.Invalidate();
        return false;
    }
    LogVerbose4("[%s] variable %s is in poll mode", m_alias, name);
    record.m_pollMode = true;
    record.m_value = answer;
    record.m_hasValue = true;
    record.m_linked = true;
    record.NotifyChange();
    return true;
}

// A subscription exchange failed in transport: the variable has no value and the session is given up. False.
bool CHost::LinkLost(CVariableRecord& record, std::uint64_t session)
{
    record.Invalidate();
    DropSession(session);
    return false;
}

// Ends the session after a failed exchange, unless another thread has already replaced it by a new one. Needs no
// connection lock (the client tells its connections apart), so a writer never waits for a connect in progress.
void CHost::DropSession(std::uint64_t session)
{
    if (session != 0)
        m_channel.GetClient().DisconnectIfCurrent(session);
}
