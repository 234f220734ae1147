/*
 * Implements the same socket calls with Winsock, where a SocketHandle holds a SOCKET value and
 * errors come from WSAGetLastError. Connecting follows the same three calls, with select in place
 * of poll; host names are converted from UTF-8 and resolved through the wide-character resolver.
 * Winsock takes the receive time-out and keep-alive times directly in milliseconds.
 */
#include "platform/socket.h"
#include "platform/socket_impl.h"

#include <winsock2.h>
#include <ws2tcpip.h>
// After the Winsock headers: it uses their types.
#include <mstcpip.h>

#include <string>

namespace
{
SOCKET ToSocket(SocketHandle handle)
{
    return static_cast<SOCKET>(handle);
}

bool SetBlocking(SOCKET s, bool blocking)
{
    u_long nonBlocking = blocking ? 0 : 1;
    return ioctlsocket(s, FIONBIO, &nonBlocking) == 0;
}

timeval ToTimeval(int ms)
{
    timeval value = {};
    value.tv_sec = ms / 1000;
    // 1500 ms gives 1 s and 500000 us.
    value.tv_usec = (ms % 1000) * 1000;
    return value;
}

// UTF-8 to UTF-16; false for bytes that are not UTF-8 or a name with a NUL in it.
bool ToWide(const std::string& text, std::wstring& wide)
{
    // The name is handed on as a NUL-ended string, so an embedded NUL would cut it short without
    // notice.
    if (text.find('\0') != std::string::npos)
        return false;
    wide.clear();
    // Returned before converting because MultiByteToWideChar fails on zero input bytes.
    if (text.empty())
        return true;
    const int size = static_cast<int>(text.size());
    // The first pass only measures; MB_ERR_INVALID_CHARS makes bad UTF-8 fail instead of being
    // replaced.
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
    if (length <= 0)
        return false;
    wide.resize(static_cast<size_t>(length));
    // The second pass fills the sized buffer; any count other than the measured one is a failure.
    return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, &wide[0], length) == length;
}
}  // namespace

bool SocketResolve(const std::string& host, int port, std::vector<SocketAddress>& addresses)
{
    // getaddrinfo reads the name in the ANSI code page: a UTF-8 name with other than ASCII letters would be
    // another name there. The wide resolver takes it as it is.
    std::wstring wideHost;
    if (!ToWide(host, wideHost))
        return false;
    ADDRINFOW hints = {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    ADDRINFOW* found = nullptr;
    // As on POSIX, the port is numeric only, and the results are appended and copied before the
    // list is freed.
    if (GetAddrInfoW(wideHost.c_str(), std::to_wstring(port).c_str(), &hints, &found) != 0 || !found)
        return false;
    for (const ADDRINFOW* entry = found; entry; entry = entry->ai_next)
    {
        const auto* bytes = reinterpret_cast<const unsigned char*>(entry->ai_addr);
        addresses.push_back({entry->ai_family, entry->ai_socktype, entry->ai_protocol,
                             std::vector<unsigned char>(bytes, bytes + entry->ai_addrlen)});
    }
    FreeAddrInfoW(found);
    return true;
}

SocketHandle SocketStartConnect(const SocketAddress& address, bool& connected)
{
    SOCKET s = socket(address.family, address.type, address.protocol);
    if (s == INVALID_SOCKET)
        return kNoSocket;
    if (SetBlocking(s, false))
    {
        const auto* target = reinterpret_cast<const sockaddr*>(address.address.data());
        connected = connect(s, target, static_cast<int>(address.address.size())) == 0;
        // WSAEWOULDBLOCK is Winsock's sign that the non-blocking connect goes on in the
        // background.
        if (connected || WSAGetLastError() == WSAEWOULDBLOCK)
            return static_cast<SocketHandle>(s);
    }
    closesocket(s);
    return kNoSocket;
}

int SocketWaitConnected(SocketHandle handle, int timeoutMs)
{
    fd_set writable, failed;
    FD_ZERO(&writable);
    FD_ZERO(&failed);
    FD_SET(ToSocket(handle), &writable);
    FD_SET(ToSocket(handle), &failed);
    timeval wait = ToTimeval(timeoutMs);
    // Winsock ignores the first argument; a failed background connect is reported in the exception
    // set and a finished one in the writable set.
    int ready = select(0, nullptr, &writable, &failed, &wait);
    if (ready == SOCKET_ERROR || FD_ISSET(ToSocket(handle), &failed))
        return -1;
    // 1 when connected, 0 when still pending after the time-out, -1 when failed.
    return ready > 0 && FD_ISSET(ToSocket(handle), &writable) ? 1 : 0;
}

bool SocketFinishConnect(SocketHandle handle)
{
    BOOL one = TRUE;
    setsockopt(ToSocket(handle), IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&one), sizeof(one));
    return SetBlocking(ToSocket(handle), true);
}

bool SocketSendAll(SocketHandle handle, const char* data, std::size_t size)
{
    while (size > 0)
    {
        // send takes an int length, so large buffers go in pieces of at most 0x40000000 bytes: 3
        // GiB goes as three such pieces.
        int chunk = size > 0x40000000 ? 0x40000000 : static_cast<int>(size);
        int sent = send(ToSocket(handle), data, chunk, 0);
        if (sent == SOCKET_ERROR || sent == 0)
            return false;
        data += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

SocketWaitResult SocketWaitReadable(SocketHandle handle, int timeoutMs)
{
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(ToSocket(handle), &readable);
    // A negative or zero time-out checks without waiting; unlike the poll version, every select
    // failure counts as Failed.
    timeval wait = ToTimeval(timeoutMs > 0 ? timeoutMs : 0);
    int ready = select(0, &readable, nullptr, nullptr, &wait);
    if (ready == SOCKET_ERROR)
        return SocketWaitResult::Failed;
    return ready == 0 ? SocketWaitResult::TimedOut : SocketWaitResult::Readable;
}

long SocketPendingBytes(SocketHandle handle)
{
    u_long pending = 0;
    if (ioctlsocket(ToSocket(handle), FIONREAD, &pending) != 0)
        return -1;
    return static_cast<long>(pending);
}

long SocketReceive(SocketHandle handle, char* data, std::size_t size)
{
    int got = recv(ToSocket(handle), data, static_cast<int>(size), 0);
    // SOCKET_ERROR becomes -1 so callers see the same values as on POSIX: a byte count, 0 at the
    // end of the stream, or -1 on error.
    return got == SOCKET_ERROR ? -1 : got;
}

int SocketLastError()
{
    return WSAGetLastError();
}

bool SocketLastErrorIsTimeout()
{
    // A receive that runs past SO_RCVTIMEO fails with WSAETIMEDOUT here.
    return WSAGetLastError() == WSAETIMEDOUT;
}

bool SocketSetReceiveTimeout(SocketHandle handle, int timeoutMs)
{
    // Winsock takes the receive time-out as a DWORD of milliseconds, not a timeval; 0 means no
    // limit.
    DWORD value = timeoutMs > 0 ? static_cast<DWORD>(timeoutMs) : 0;
    return setsockopt(ToSocket(handle), SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&value),
                      sizeof(value)) == 0;
}

bool SocketSetKeepAlive(SocketHandle handle, const SocketKeepAlive& settings)
{
    const SOCKET s = ToSocket(handle);
    const BOOL on = TRUE;
    if (setsockopt(s, SOL_SOCKET, SO_KEEPALIVE, reinterpret_cast<const char*>(&on), sizeof(on)) != 0)
        return false;
    tcp_keepalive values = {};
    values.onoff = 1;
    // SIO_KEEPALIVE_VALS takes milliseconds, so no rounding to seconds is needed; values of zero
    // or below become 1 ms.
    values.keepalivetime = settings.idleMs > 0 ? static_cast<ULONG>(settings.idleMs) : 1;
    values.keepaliveinterval = settings.intervalMs > 0 ? static_cast<ULONG>(settings.intervalMs) : 1;
    DWORD returned = 0;
    if (WSAIoctl(s, SIO_KEEPALIVE_VALS, &values, sizeof(values), nullptr, 0, &returned, nullptr, nullptr) != 0)
        return false;
#ifdef TCP_KEEPCNT
    // Windows 10 1703 and later take the probe count; older systems keep their fixed count of 10.
    const DWORD count = settings.count > 0 ? static_cast<DWORD>(settings.count) : 1;
    // The result is ignored: a refused probe count does not fail the call, which still returns
    // true.
    setsockopt(s, IPPROTO_TCP, TCP_KEEPCNT, reinterpret_cast<const char*>(&count), sizeof(count));
#endif
    return true;
}

void SocketShutdown(SocketHandle handle)
{
    shutdown(ToSocket(handle), SD_BOTH);
    // A receive already blocked in another thread is not ended by the shutdown on Windows: its pending I/O on the
    // socket is cancelled, and it returns with an error.
    CancelIoEx(reinterpret_cast<HANDLE>(ToSocket(handle)), nullptr);
}

void SocketClose(SocketHandle handle)
{
    closesocket(ToSocket(handle));
}
