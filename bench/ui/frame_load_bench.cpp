// Opening a large project, beside reading its XML in the same run (run under xvfb-run -a):
//   Frame/LoadToFirstPaint  a generated project of 50 panels with 40 status controls each (2,000 controls, every
//                           panel in a file of its own), from LoadApplication until the window's first paint
//                           (goal: at most 1 s)
//   Xml/ParseAndExpand      LoadXmlFile and ExpandIncludes of the same project: the part of the load that is only
//                           reading
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/log.h>

#include "bench_toolkit.h"
#include "bench_ratio.h"
#include "bench_theme.h"
#include "controls/command_ids.h"
#include "storage/dir.h"
#include "storage/roots.h"
#include "storage/xml_helpers.h"
#include "ui/frame.h"

namespace
{
constexpr int kPanels = 50;
constexpr int kRows = 5;
constexpr int kCols = 8;

namespace fs = std::filesystem;
using uibench::WriteFile;

fs::path g_top;

void WriteProject(const fs::path& project)
{
    std::string index = "<application title='Bench'>";
    for (int p = 0; p < kPanels; ++p)
    {
        const std::string name = "p" + std::to_string(p);
        std::string panel =
            "<panel name='" + name + "' row='" + std::to_string(kRows) + "' col='" + std::to_string(kCols) + "'>";
        for (int r = 0; r < kRows; ++r)
        {
            panel += "<row>";
            for (int c = 0; c < kCols; ++c)
                panel += "<status/>";
            panel += "</row>";
        }
        WriteFile(project / (name + ".xml"), panel + "</panel>");
        index += "<file name='" + name + ".xml'/>";
    }
    WriteFile(project / "index.xml", index + "</application>");
}

// Runs the toolkit's events until the window has painted once, 10 s at most.
bool WaitForFirstPaint(CFrame* frame)
{
    bool painted = false;
    frame->Bind(wxEVT_PAINT, [&](wxPaintEvent& event) {
        painted = true;
        event.Skip();
    });
    frame->Show();
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!painted && std::chrono::steady_clock::now() < deadline)
        loop->DispatchTimeout(10);
    return painted;
}

void LoadToFirstPaint(benchmark::State& state)
{
    const wxString project = wxString::FromUTF8((g_top / "Bench").string());
    for (auto _ : state)
    {
        auto* frame = new CFrame(CFrame::kCaption);
        if (!frame->LoadApplication(project) || !WaitForFirstPaint(frame))
        {
            state.SkipWithError("the project did not open or paint");
            delete frame;
            break;
        }
        state.PauseTiming();
        delete frame;
        state.ResumeTiming();
    }
    state.counters["controls"] = kPanels * kRows * kCols;
}

void ParseAndExpand(benchmark::State& state)
{
    const CDir dir(wxString::FromUTF8((g_top / "Bench").string()));
    for (auto _ : state)
    {
        std::unique_ptr<wxXmlNode> root = LoadXmlFile(dir, "index.xml");
        if (!root || !ExpandIncludes(root.get(), dir))
        {
            state.SkipWithError("the project did not parse");
            break;
        }
        benchmark::DoNotOptimize(root.get());
    }
}

BENCHMARK(LoadToFirstPaint)
    ->Name("Frame/LoadToFirstPaint")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);
BENCHMARK(ParseAndExpand)->Name("Xml/ParseAndExpand")->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (!uibench::StartToolkit(argc, argv))
        return 1;
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxLog::SetLogLevel(wxLOG_Error);  // a loaded project logs nothing else worth timing
    char pattern[] = "/tmp/orvbench-XXXXXX";
    g_top = mkdtemp(pattern);
    uibench::WriteTheme(g_top / "themes" / "varnek");
    WriteProject(g_top / "Bench");
    RegisterRoot("THEME", wxString::FromUTF8((g_top / "themes").string()), true);
    {
        wxEventLoop loop;
        wxEventLoopActivator active(&loop);
        CRatioReporter reporter(
            {{"Frame/LoadToFirstPaint", "Xml/ParseAndExpand", "goal: load to first paint at most 1 s"}},
            CRatioReporter::kWallTime);
        benchmark::RunSpecifiedBenchmarks(&reporter);
    }
    benchmark::Shutdown();
    fs::remove_all(g_top);
    wxEntryCleanup();
    return 0;
}
