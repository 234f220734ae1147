// One poll cycle of 500 poll-mode variables of one host against its floor: a raw TCP client sending the same batch
// of 500 reads to the same device and counting the answers' lines. The two are taken in turns (one of each, again and
// again) in the same run, in two cases: the values stay as they are (the cycle reads and compares), and every value
// changes between two cycles (the cycle also hands 500 values to the links). The changes are made outside the
// timed part, and every cycle is checked: the links must hold the device's values. A single-variable round trip
// through the host is shown for scale. The host's thread is not started: the benchmark runs the cycles itself.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "links/host.h"
#include "links/host_list.h"
#include "links/link_set.h"
#include "links_bench.h"

namespace
{
constexpr int kVariables = 500;
constexpr int kCycles = 500;  // of each kind, in turns

struct Figures
{
    double cycle = 0, rawBatch = 0;
};
Figures g_figures[2];  // values unchanged, every value changed
double g_roundTrip = 0;
double g_load = 0;

std::string PollVariables()
{
    std::string text = "ONE 1\n";
    for (int i = 0; i < kVariables; ++i)
        text += "P" + std::to_string(i) + " " + std::to_string(i) + " poll\n";
    return text;
}

class CCountingTarget : public CLinkTarget
{
public:
    void OnValue() { ++m_values; }
    std::atomic<std::uint64_t> m_values{0};
};

// The floor's client: reads in large chunks and counts the answers' line feeds with memchr, copying nothing; an
// answer that starts with '*' (a refusal) fails the batch.
class CRawBatchClient
{
public:
    ~CRawBatchClient()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    // Connects and logs in (greeting, FORCEREPLY, LOGIN: three lines to read).
    bool Session(int port)
    {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        return connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
               Exchange("FORCEREPLY\nLOGIN guest,guest\n", 3);
    }
    // Sends the bytes and reads `lines` lines of answers.
    bool Exchange(const std::string& bytes, int lines)
    {
        if (send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(bytes.size()))
            return false;
        bool lineStart = true;
        while (lines > 0)
        {
            const ssize_t got = recv(m_fd, m_buffer, sizeof(m_buffer), 0);
            if (got <= 0)
                return false;
            const char* end = m_buffer + got;
            for (const char* at = m_buffer; at < end; ++at)
            {
                if (lineStart && *at == '*')
                    return false;
                const char* feed = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
                lineStart = feed != nullptr;
                if (!feed)
                    break;
                --lines;
                at = feed;
            }
        }
        return true;
    }

private:
    int m_fd = -1;
    char m_buffer[64 * 1024];
};

void PollCycle(benchmark::State& state)
{
    const bool changing = state.range(0) != 0;
    CProgramLog log;
    BenchDevice device(PollVariables());
    CHostList hosts;
    auto element = ParseDocument(HostsDocument({{"A", device.Port()}}));
    hosts.Load(element.get());
    CHost& host = *hosts.FindHost("A");
    std::string links = "<button host='A'>";
    for (int i = 0; i < kVariables; ++i)
        links += "<link variable='P" + std::to_string(i) + "'/>";
    auto button = ParseDocument(links + "</button>");
    CRawBatchClient client;
    std::string batch;
    for (int i = 0; i < kVariables; ++i)
        batch += "P" + std::to_string(i) + "?\n";
    CCountingTarget target;
    {
        CLinkSet set(&hosts, &target);
        set.SetCallbacks(static_cast<CLinkTarget::Callback>(&CCountingTarget::OnValue), nullptr);
        set.Init(button.get());
        if (!host.ConnectHost() || !client.Session(device.Port()))
        {
            state.SkipWithError("no session");
            return;
        }
        int generation = 0;
        // Each cycle must hand every changed value to the set's links (one callback per link and value).
        const auto cycle = [&] {
            const std::uint64_t before = target.m_values.load();
            host.Poll();
            return !changing || target.m_values.load() - before == static_cast<std::uint64_t>(kVariables);
        };
        const auto change = [&] {
            if (!changing)
                return;
            ++generation;
            for (int i = 0; i < kVariables; ++i)
                device.model.Change("P" + std::to_string(i), std::to_string(i + generation));
        };
        std::vector<double> cycles, raws;
        bool ok = true;
        for (auto _ : state)
        {
            for (int i = 0; ok && i < kCycles; ++i)
            {
                change();
                raws.push_back(TimeMicros([&] { return client.Exchange(batch, kVariables); }));
                cycles.push_back(TimeMicros(cycle));
                ok = raws.back() >= 0 && cycles.back() >= 0;
            }
        }
        wxString answer;
        const wxString last = std::to_string(kVariables - 1 + generation);
        CLinkSet::GetValueString(set.GetLinks(), answer);
        ok = ok && answer.AfterLast('\n') == last;
        if (!ok)
        {
            state.SkipWithError("a cycle did not bring the device's values");
            return;
        }
        g_figures[changing] = {Median(cycles), Median(raws)};
        if (!changing)
            g_roundTrip = MedianMicros(kCycles, [&] { return host.SendCommand("ONE?", answer) && answer == "1"; });
    }
    getloadavg(&g_load, 1);
    state.counters["cycle_us"] = g_figures[changing].cycle;
    state.counters["raw_batch_us"] = g_figures[changing].rawBatch;
}

BENCHMARK(PollCycle)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv)
{
    RunBenchmarks(argc, argv);
    std::printf(
        "\nPoll cycle of %d poll-mode variables against a raw client's same batch of reads (floor), medians "
        "of %d in turns (load average %.2f):\n",
        kVariables, kCycles, g_load);
    const char* const cases[] = {"values unchanged", "every value changed"};
    for (int changing = 0; changing < 2; ++changing)
    {
        const Figures& figures = g_figures[changing];
        if (figures.rawBatch <= 0)
            continue;
        std::printf("  %-20s cycle %.1f us, raw batch %.1f us: ratio %.2f\n", cases[changing], figures.cycle,
                    figures.rawBatch, figures.cycle / figures.rawBatch);
    }
    if (g_roundTrip > 0)
        std::printf(
            "  single-variable round trip through the host, for scale: %.1f us (cycle / round trip %.2f, "
            "goal <= 10.00)\n",
            g_roundTrip, g_figures[0].cycle / g_roundTrip);
    return 0;
}
