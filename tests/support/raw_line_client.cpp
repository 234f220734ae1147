/*
 * Holds one loopback connection and its unread bytes for a test client that speaks a line
 * protocol. Connect and Close reset both. All the read helpers share the one pending buffer, so
 * nothing received is lost between calls.
 */
#include "support/raw_line_client.h"

#include <unistd.h>

#include <chrono>

#include "support/loopback.h"

namespace orvtest
{
RawLineClient::~RawLineClient()
{
    Close();
}

bool RawLineClient::Connect(int port, int timeoutMs)
{
    // Drops any earlier connection and its leftover bytes before connecting again.
    Close();
    m_fd = ConnectToLoopback(port, timeoutMs);
    return m_fd >= 0;
}

void RawLineClient::Close()
{
    if (m_fd >= 0)
        close(m_fd);
    m_fd = -1;
    m_pending.clear();
}

bool RawLineClient::SendRaw(const std::string& bytes)
{
    return m_fd >= 0 && SendAll(m_fd, bytes);
}

bool RawLineClient::SendLine(const std::string& line)
{
    return SendRaw(line + "\n");
}

int RawLineClient::Fill(int timeoutMs)
{
    return ReceiveSome(m_fd, m_pending, timeoutMs);
}

bool RawLineClient::ReadLine(std::string& line, int timeoutMs)
{
    return ReadLineWithin(m_fd, m_pending, line, timeoutMs);
}

std::string RawLineClient::Ask(const std::string& command, int timeoutMs)
{
    if (!SendLine(command))
        return std::string();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::string line;
    while (ReadLine(line, MsLeft(deadline)))
    {
        // Lines starting with '!' or '+' are skipped as not being the reply, while an empty line
        // counts as one. All lines share one deadline.
        if (line.empty() || (line[0] != '!' && line[0] != '+'))
            return line;
    }
    return std::string();
}

bool RawLineClient::WaitClosed(int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;)
    {
        int result = Fill(MsLeft(deadline));
        if (result < 0)
            return true;
        if (result == 0)
            return false;
        // Data that arrives is thrown away; only a close (-1) ends the wait with true.
        m_pending.clear();
    }
}
}  // namespace orvtest
