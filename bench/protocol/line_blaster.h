#pragma once
// A loopback peer that floods faster than any reader takes it in, and the measures taken of a reader over it.
//
// LineBlaster accepts one connection at a time, answers every line it receives with "OK" (greeting "READY"), and,
// while a blast is on, writes a pre-built buffer of whole notification lines again and again in large chunks. Its
// writer counts the time it spends blocked in send: a writer that is mostly blocked was held back by the reader,
// so the reader's figures are its own; one that is rarely blocked was the limit itself.
//
// ThreadCpuClock reads the CPU time of one thread (any thread may read it), so that a receive thread's work per
// line can be measured from outside it.
#include <netinet/in.h>
#include <pthread.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class ThreadCpuClock
{
public:
    // Takes the calling thread's clock.
    void TakeThisThread()
    {
        clockid_t clock;
        if (pthread_getcpuclockid(pthread_self(), &clock) == 0)
        {
            m_clock.store(static_cast<int>(clock));
            m_taken.store(true);
        }
    }
    bool IsTaken() const { return m_taken.load(); }
    double Ms() const
    {
        timespec now{};
        clock_gettime(static_cast<clockid_t>(m_clock.load()), &now);
        return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
    }

private:
    std::atomic<int> m_clock{0};
    std::atomic<bool> m_taken{false};
};

class LineBlaster
{
public:
    // `lines`: whole lines, each ended by LF; repeated as long as the blast is on.
    explicit LineBlaster(const std::string& lines)
    {
        m_chunk = lines;
        while (m_chunk.size() < kChunkBytes)
            m_chunk += lines;
        m_linesPerChunk = static_cast<std::uint64_t>(std::count(m_chunk.begin(), m_chunk.end(), '\n'));
        m_listen = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 && listen(m_listen, 4) == 0 &&
            getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            m_port = ntohs(address.sin_port);
        m_acceptor = std::thread([this] { Serve(); });
    }
    ~LineBlaster()
    {
        // The connection goes first: a writer blocked on a reader that stopped reading fails then.
        m_blast = false;
        m_stop = true;
        CloseConnection();
        shutdown(m_listen, SHUT_RDWR);
        if (m_acceptor.joinable())
            m_acceptor.join();
        StopBlast();
        close(m_listen);
    }
    int Port() const { return m_port; }

    // Once per blaster: a blaster serves one measurement.
    void StartBlast()
    {
        m_blast = true;
        m_blockedNs = 0;
        m_writer = std::thread([this] { Blast(); });
    }
    void StopBlast()
    {
        m_blast = false;
        if (m_writer.joinable())
            m_writer.join();
    }
    // Lines written and nanoseconds spent blocked in send since the blast began.
    std::uint64_t LinesSent() const { return m_linesSent.load(); }
    std::uint64_t BlockedNs() const { return m_blockedNs.load(); }
    // Closes the current connection (the reader sees the end of the stream).
    void CloseConnection()
    {
        const int fd = m_fd.load();
        if (fd >= 0)
            shutdown(fd, SHUT_RDWR);
    }

private:
    static constexpr std::size_t kChunkBytes = 256 * 1024;

    void Serve()
    {
        while (!m_stop)
        {
            const int fd = accept(m_listen, nullptr, nullptr);
            if (fd < 0)
                return;
            {
                std::lock_guard<std::mutex> guard(m_connectLock);
                m_fd = fd;
            }
            m_connected.notify_all();
            SendLocked("READY\n");
            Answer(fd);
            StopBlast();
            m_fd = -1;
            close(fd);
        }
    }
    // Answers "OK" to every line until the reader closes.
    void Answer(int fd)
    {
        char buffer[4096];
        for (ssize_t got; (got = recv(fd, buffer, sizeof(buffer), 0)) > 0;)
        {
            std::string answers;
            for (ssize_t i = 0; i < got; ++i)
            {
                if (buffer[i] == '\n')
                    answers += "OK\n";
            }
            if (!answers.empty())
                SendLocked(answers);
        }
    }
    bool SendLocked(const std::string& bytes)
    {
        std::lock_guard<std::mutex> guard(m_sendLock);
        for (std::size_t done = 0; done < bytes.size();)
        {
            const auto start = std::chrono::steady_clock::now();
            const ssize_t sent = send(m_fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            m_blockedNs += static_cast<std::uint64_t>(
                std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count());
            if (sent <= 0)
                return false;
            done += static_cast<std::size_t>(sent);
        }
        return true;
    }
    // The reader's connect may return before this peer has accepted it: the blast waits for the connection.
    void Blast()
    {
        {
            std::unique_lock<std::mutex> guard(m_connectLock);
            if (!m_connected.wait_for(guard, std::chrono::seconds(5), [this] { return m_fd.load() >= 0; }))
                return;
        }
        while (m_blast && SendLocked(m_chunk))
            m_linesSent += m_linesPerChunk;
    }

    int m_listen = -1;
    int m_port = 0;
    std::string m_chunk;
    std::uint64_t m_linesPerChunk = 0;
    std::mutex m_sendLock;  // one whole write at a time
    std::atomic<int> m_fd{-1};
    std::mutex m_connectLock;  // with m_connected: the blast waits for the connection
    std::condition_variable m_connected;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_blast{false};
    std::atomic<std::uint64_t> m_linesSent{0};
    std::atomic<std::uint64_t> m_blockedNs{0};
    std::thread m_acceptor;
    std::thread m_writer;
};

// One measured window of a reader over a blast: the reader thread's CPU per line, and the share of the window the
// blaster's writer spent blocked (held back by the reader).
struct ReaderWindow
{
    double cpuUsPerLine = 0;
    double blockedShare = 0;
    bool ok = false;
};

// Measures `seconds` of the reader whose line count and thread clock are given, after a warm-up that lets the
// buffers reach their working size. Returns without figures when the reader got no lines.
template <typename Lines>
ReaderWindow MeasureReader(const LineBlaster& blaster, const ThreadCpuClock& clock, Lines lines, double seconds)
{
    const auto warmUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (std::chrono::steady_clock::now() < warmUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ReaderWindow window;
    if (!clock.IsTaken())
        return window;
    const double cpu = clock.Ms();
    const std::uint64_t first = lines();
    const std::uint64_t blocked = blaster.BlockedNs();
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const std::uint64_t count = lines() - first;
    const double wallNs = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    if (count == 0)
        return window;
    window.cpuUsPerLine = (clock.Ms() - cpu) * 1e3 / static_cast<double>(count);
    // A send under way when the window began may end inside it: at most the whole window.
    window.blockedShare = std::min(1.0, static_cast<double>(blaster.BlockedNs() - blocked) / wallNs);
    window.ok = true;
    return window;
}

// The floor of every line reader: a thread that reads the blast in 64 KiB reads and counts the line feeds with
// memchr, copying nothing.
inline ReaderWindow CountNewlines(const std::string& lines, double seconds)
{
    LineBlaster blaster(lines);
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(blaster.Port()));
    ReaderWindow window;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
    {
        close(fd);
        return window;
    }
    std::atomic<std::uint64_t> count{0};
    std::atomic<bool> stop{false};
    ThreadCpuClock clock;
    std::thread reader([&] {
        clock.TakeThisThread();
        std::vector<char> buffer(64 * 1024);
        for (ssize_t got; !stop && (got = recv(fd, buffer.data(), buffer.size(), 0)) > 0;)
        {
            std::uint64_t found = 0;
            for (const char* at = buffer.data(); (at = static_cast<const char*>(std::memchr(
                                                      at, '\n', static_cast<std::size_t>(buffer.data() + got - at))));
                 ++at)
                ++found;
            count.fetch_add(found, std::memory_order_relaxed);
        }
    });
    blaster.StartBlast();
    window = MeasureReader(
        blaster, clock, [&] { return count.load(); }, seconds);
    stop = true;
    shutdown(fd, SHUT_RDWR);
    reader.join();
    close(fd);
    return window;
}

inline double MedianOfWindows(std::vector<double> values)
{
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}
