/*
 * Makes a loopback port that takes no more connections. It listens with backlog 0, never accepts,
 * and opens up to 16 non-blocking connections until one fails to complete within 200 ms, which
 * sets m_full. The filler sockets stay open until destruction, so the queue stays full for the
 * object's lifetime.
 */
#include "support/unanswered_port.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "support/loopback.h"

namespace orvtest
{
CUnansweredPort::CUnansweredPort()
{
    m_listen = ListenOnLoopback(0, m_port);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(m_port));
    for (int i = 0; i < 16 && m_listen >= 0 && !m_full; ++i)
        m_full = !FillOne(&address);
}

CUnansweredPort::~CUnansweredPort()
{
    for (int fd : m_fillers)
        close(fd);
    if (m_listen >= 0)
        close(m_listen);
}

// Queues one more connection; false when it did not complete (the queue is full).
bool CUnansweredPort::FillOne(const void* address)
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    m_fillers.push_back(fd);
    if (connect(fd, static_cast<const sockaddr*>(address), sizeof(sockaddr_in)) == 0)
        return true;
    pollfd entry = {fd, POLLOUT, 0};
    // A connect still in progress becomes writable once it completes; a time-out means the queue
    // took no more.
    return poll(&entry, 1, 200) > 0;
}
}  // namespace orvtest
