// VU meters on a busy device (run under xvfb-run -a): 16 controls, each with a stereo meter (a levels link and a
// peaks link), shown in a window and fed by the in-process device simulator for 10 s.
//   Meters/Polled      the meters are poll-only and the host polls every 100 ms while they move as often
//   Meters/Subscribed  the meters are subscribed and the device changes them 5,000 times a second
// Figures of each run (counters):
//   gui_cpu_ms_per_s   CPU time of the GUI thread per second (its thread CPU clock)
//   repaint_ms         CPU time of one full repaint of the window with its 16 controls (on screen), measured in
//                      the same run
//   repaints_per_s     the first divided by the second: how many full repaints' worth the GUI thread spends
//   p99_ms             99th percentile of the time from a value's arrival at a meter's link to the end of the
//                      drawing that shows it (the oldest value not yet shown, so a coalesced change counts)
//   paints, draws      meter drawings that showed new values, all meter drawings (both while measuring)
//   values             values that reached the meters' links
// Goals: Polled at most 15 repaints' worth per second; Subscribed at most 70 and under half a core (500 ms/s);
// p99 at most 16.7 ms in both.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include "../ui/bench_toolkit.h"
#include "controls/command_ids.h"
#include "controls/control_host.h"
#include "controls/control_kinds.h"
#include "controls/info.h"
#include "controls/status.h"
#include "device_model.h"
#include "device_server.h"
#include "links/host_list.h"
#include "links/link_set.h"
#include "storage/dir.h"
#include "theme/style_registry.h"

namespace
{
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kMeters = 16;
constexpr int kSeconds = 10;
const wxSize kCell(132, 112);

double ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// The samples of every meter: the time from a value's arrival at the link to the end of the drawing that showed it.
class Latencies
{
public:
    void Add(double ms, bool shown)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        ++m_draws;
        if (shown && m_recording)
            m_samples.push_back(ms);
    }
    void Record(bool on)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_recording = on;
        if (on)
            m_draws = 0;
    }
    double Percentile(double p)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_samples.empty())
            return -1;
        std::sort(m_samples.begin(), m_samples.end());
        return m_samples[static_cast<size_t>(p * (m_samples.size() - 1))];
    }
    size_t Count()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_samples.size();
    }
    long Draws()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_draws;
    }
    void Arrived() { ++m_arrivals; }
    long Arrivals() const { return m_arrivals.load(); }

private:
    std::mutex m_lock;
    bool m_recording = false;
    long m_draws = 0;
    std::vector<double> m_samples;
    std::atomic<long> m_arrivals{0};
};

Latencies* g_latencies = nullptr;

// A VU info that notes when a value reaches its link and when a drawing of it ends: a drawing measures the oldest
// value it is the first to show.
class CTimedInfo : public CInfo
{
public:
    explicit CTimedInfo(CBaseCtrl& control) : CInfo(control) {}
    void Listen() { GetLinkSet().SetCallbacks(&CTimedInfo::OnTimedValue, &CTimedInfo::OnTimedLoss); }
    void Draw(wxDC& dc, const wxRect& cell) override
    {
        CInfo::Draw(dc, cell);
        std::lock_guard<std::mutex> guard(m_lock);
        g_latencies->Add(std::chrono::duration<double, std::milli>(Clock::now() - m_oldest).count(), m_pending);
        m_pending = false;
    }

private:
    void OnTimedValue()
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            if (!m_pending)
                m_oldest = Clock::now();
            m_pending = true;
        }
        g_latencies->Arrived();
        OnValue();
    }
    void OnTimedLoss() { OnValueLost(); }

    std::mutex m_lock;
    bool m_pending = false;
    Clock::time_point m_oldest;
};

class CBenchFrame : public wxFrame, public CControlHost
{
public:
    CBenchFrame() : wxFrame(nullptr, wxID_ANY, "meters", wxDefaultPosition, wxSize(kCell.x * 4, kCell.y * 4)) {}
    int GetHoldTime() const override { return 500; }
    CBackground& GetWindowBackground() override { return m_background; }
    wxPoint GetGridOrigin() const override { return wxPoint(0, 0); }

private:
    CBackground m_background;
};

void WriteFile(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

void SolidPng(const fs::path& path, int width, int height, unsigned char r, unsigned char g, unsigned char b)
{
    fs::create_directories(path.parent_path());
    wxImage image(width, height);
    image.SetRGB(wxRect(0, 0, width, height), r, g, b);
    image.SaveFile(wxString::FromUTF8(path.string()), wxBITMAP_TYPE_PNG);
}

// The look of the default theme's meters: 10-pixel segmented bars in a framed trough, a peak mark, a label.
void WriteTheme(const fs::path& theme)
{
    std::string trough = "<background>";
    for (const char* slot : {"tl", "t", "tr", "l", "r", "bl", "b", "br"})
        trough += std::string("<") + slot + " color='#07090b'/>";
    WriteFile(theme / "trough" / "index.xml", trough + "<m color='#0f1317'/></background>");
    SolidPng(theme / "bar" / "bar.png", 10, 4, 61, 220, 106);
    WriteFile(theme / "bar" / "index.xml", "<led><image file='bar.png' value='vu'/></led>");
    SolidPng(theme / "peak" / "peak.png", 10, 3, 255, 181, 46);
    WriteFile(theme / "peak" / "index.xml", "<led><image file='peak.png' value='peak'/></led>");
    WriteFile(theme / "index.xml",
              "<style><background name='trough'/><font name='small' size='12' color='#d0d7de'/>"
              "<info><vu background='trough' label-font='small'><led id='vu' folder='bar'/>"
              "<led id='peak' folder='peak'/></vu></info><status/></style>");
}

std::string Variables(bool poll)
{
    std::string text;
    for (int i = 0; i < kMeters; ++i)
    {
        const std::string n = std::to_string(i);
        text += "L" + n + " -20;-20 range=-60;0 channels=2 vu" + (poll ? " poll" : "") + "\n";
        text += "P" + n + " -10;-10 range=-60;0 channels=2 peak=L" + n + (poll ? " poll" : "") + "\n";
    }
    return text;
}

std::unique_ptr<wxXmlNode> Parse(const std::string& text)
{
    wxStringInputStream input(wxString::FromUTF8(text));
    wxXmlDocument document;
    if (!document.Load(input))
        return nullptr;
    return std::unique_ptr<wxXmlNode>(document.DetachRoot());
}

// Full repaint of the window with every control, on screen, as often as `times`: CPU ms of one.
double RepaintMs(wxFrame* frame, int times)
{
    const double start = ThreadCpuMs();
    for (int t = 0; t < times; ++t)
    {
        frame->Refresh();
        frame->Update();
    }
    return (ThreadCpuMs() - start) / times;
}

void RunMeters(benchmark::State& state, bool polled)
{
    Latencies latencies;
    g_latencies = &latencies;
    devicesim::DeviceModel model;
    std::string error;
    model.Load(Variables(polled), error);
    devicesim::ServerOptions options;
    options.meterPeriodMs = polled ? 100 : 0;
    devicesim::DeviceServer server(model, options);
    if (!server.Start(error))
    {
        state.SkipWithError(error.c_str());
        return;
    }
    auto* hosts = new CHostList;
    auto hostsXml = Parse("<hosts><host alias='A' host='127.0.0.1' port='" + std::to_string(server.Port()) + "'/></hosts>");
    hosts->Load(hostsXml.get());
    hosts->SetPollInterval(100);

    RegisterIndicatorKind("info", [](CBaseCtrl& control, wxXmlNode* element) {
        auto info = std::make_unique<CTimedInfo>(control);
        info->Create(element);
        info->Listen();
        control.AddInfo(std::move(info));
    });
    auto* frame = new CBenchFrame;
    std::vector<std::unique_ptr<wxXmlNode>> elements;
    std::vector<CBaseCtrl*> controls;
    for (int i = 0; i < kMeters; ++i)
    {
        const std::string n = std::to_string(i);
        elements.push_back(Parse("<status><info type='vu' label='" + n + "'><link host='A' variable='L" + n +
                                 "'/><link host='A' variable='P" + n + "'/></info></status>"));
        auto* control = new CStatus(frame, nullptr, nullptr);
        control->SetSize(wxRect(wxPoint(i % 4 * kCell.x, i / 4 * kCell.y), kCell));
        control->ReadAttributes(elements.back().get());
        control->ReadChildren(elements.back().get());
        controls.push_back(control);
    }
    frame->Show();
    hosts->StartAll();

    std::atomic<bool> flooding{!polled};
    std::thread flood([&] {
        std::mt19937 random(7);
        std::uniform_int_distribution<int> level(-60, 0);
        auto next = Clock::now();
        long changes = 0;
        while (flooding.load())
        {
            const std::string n = std::to_string(changes % kMeters);
            const std::string value = std::to_string(level(random)) + ";" + std::to_string(level(random));
            model.Change((changes / kMeters) % 2 ? "P" + n : "L" + n, value);
            ++changes;
            next += std::chrono::microseconds(200);  // 5,000 a second
            std::this_thread::sleep_until(next);
        }
    });

    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    auto run = [&](std::chrono::milliseconds length) {
        const auto end = Clock::now() + length;
        while (Clock::now() < end)
            loop->DispatchTimeout(5);
    };
    run(std::chrono::seconds(2));  // connected, ranges asked, meters moving
    double repaint = 0;
    double cpuPerSecond = 0;
    for (auto _ : state)
    {
        repaint = RepaintMs(frame, 20);
        latencies.Record(true);
        const double start = ThreadCpuMs();
        run(std::chrono::seconds(kSeconds));
        cpuPerSecond = (ThreadCpuMs() - start) / kSeconds;
        latencies.Record(false);
    }
    flooding = false;
    flood.join();
    state.counters["gui_cpu_ms_per_s"] = cpuPerSecond;
    state.counters["repaint_ms"] = repaint;
    state.counters["repaints_per_s"] = repaint > 0 ? cpuPerSecond / repaint : 0;
    state.counters["p99_ms"] = latencies.Percentile(0.99);
    state.counters["p50_ms"] = latencies.Percentile(0.5);
    state.counters["values"] = static_cast<double>(latencies.Arrivals());
    state.counters["draws"] = static_cast<double>(latencies.Draws());
    state.counters["paints"] = static_cast<double>(latencies.Count());
    std::printf("%s: GUI thread %.1f ms/s = %.1f full repaints (%.2f ms each) per second, p99 %.2f ms (goal: %s)\n",
                polled ? "Polled" : "Subscribed", cpuPerSecond, repaint > 0 ? cpuPerSecond / repaint : 0, repaint,
                latencies.Percentile(0.99),
                polled ? "<= 15 repaints/s, p99 <= 16.7 ms" : "<= 70 repaints/s and < 500 ms/s, p99 <= 16.7 ms");

    hosts->StopAll();
    delete frame;
    hosts->Clear();
    delete hosts;
    RegisterIndicatorKind("info", &CInfo::Read);
    server.Stop();
    g_latencies = nullptr;
}

void Polled(benchmark::State& state)
{
    RunMeters(state, true);
}
void Subscribed(benchmark::State& state)
{
    RunMeters(state, false);
}

BENCHMARK(Polled)->Name("Meters/Polled")->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Subscribed)->Name("Meters/Subscribed")->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (!uibench::StartToolkit(argc, argv))
        return 1;
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxLog::SetLogLevel(wxLOG_Warning);
    char pattern[] = "/tmp/orvbench-XXXXXX";
    const fs::path top = mkdtemp(pattern);
    WriteTheme(top / "theme");
    CStyleRegistry::Create()->LoadStyleDirectory(CDir(wxString::FromUTF8((top / "theme").string())));
    {
        wxEventLoop loop;
        wxEventLoopActivator active(&loop);
        benchmark::RunSpecifiedBenchmarks();
    }
    CStyleRegistry::Destroy();
    benchmark::Shutdown();
    fs::remove_all(top);
    wxEntryCleanup();
    return 0;
}
