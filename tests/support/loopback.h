#pragma once
// The loopback plumbing of the test peers and clients: listening on 127.0.0.1, accepting, connecting, sending
// everything and reading lines, every wait bounded. Plain descriptors; the callers own and close them.
#include <chrono>
#include <string>

namespace orvtest
{
// Milliseconds until the deadline, 0 once it has passed.
int MsLeft(std::chrono::steady_clock::time_point deadline);

// A socket listening on 127.0.0.1 on a free port, which is stored in port; -1 when none could be made.
int ListenOnLoopback(int backlog, int& port);
// The next connection on a listening socket, waiting at most timeoutMs; -1 when none came.
int AcceptWithin(int listening, int timeoutMs);
// A connection to 127.0.0.1:port without Nagle's delay, whose sends give up after timeoutMs; -1 when refused.
int ConnectToLoopback(int port, int timeoutMs);

// Sends every byte, without SIGPIPE; false when the connection failed first.
bool SendAll(int fd, const std::string& bytes);
// Receives what is there, waiting at most timeoutMs: 1 bytes appended to pending, 0 time-out, -1 closed or failed.
int ReceiveSome(int fd, std::string& pending, int timeoutMs);
// Cuts the next complete line (LF removed, a CR kept) from the front of pending; false when there is none.
bool TakeLine(std::string& pending, std::string& line);
// The next line, from pending or received within timeoutMs; false on the time-out or when the peer closed.
bool ReadLineWithin(int fd, std::string& pending, std::string& line, int timeoutMs);
}  // namespace orvtest
