// Moving the pointer from one keypad key to the next redraws only the two keys over their pieces of the dialog's
// background, instead of the whole keypad (run under xvfb-run -a, after the varnek theme was built):
//   Keypad/HoverMove  the two key redraws of one move between "5" and "6", into a memory device context
//   Keypad/FullPaint  the whole keypad painted into the same device context
// Goal: a move costs at most 0.3 times a full paint.
#include <benchmark/benchmark.h>

#include <cstdio>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/log.h>

#include "bench_toolkit.h"
#include "bench_ratio.h"
#include "controls/command_ids.h"
#include "storage/dir.h"
#include "theme/style_registry.h"
#include "ui/password_dlg.h"

namespace
{
CPasswordDlg* g_keypad = nullptr;

void HoverMove(benchmark::State& state)
{
    wxBitmap bitmap(g_keypad->GetClientSize());
    wxMemoryDC dc(bitmap);
    g_keypad->PaintTo(dc);
    CButtonDialog* keys[] = {g_keypad->FindButton("5"), g_keypad->FindButton("6")};
    int current = 0;
    for (auto _ : state)
    {
        // The key left goes back to normal, the key entered shows its hover look.
        CButtonDialog* left = keys[current];
        current = 1 - current;
        left->SetState(CButtonDialog::Normal);
        g_keypad->DrawButtonOver(dc, *left);
        keys[current]->SetState(CButtonDialog::Hover);
        g_keypad->DrawButtonOver(dc, *keys[current]);
    }
}

void FullPaint(benchmark::State& state)
{
    wxBitmap bitmap(g_keypad->GetClientSize());
    wxMemoryDC dc(bitmap);
    for (auto _ : state)
        g_keypad->PaintTo(dc);
}

BENCHMARK(HoverMove)->Name("Keypad/HoverMove")->Unit(benchmark::kMicrosecond);
BENCHMARK(FullPaint)->Name("Keypad/FullPaint")->Unit(benchmark::kMicrosecond);
}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (!uibench::StartToolkit(argc, argv))
        return 1;
    CStyleRegistry::Create()->LoadStyleDirectory(CDir(wxString(ORV_THEMES_DIR) + "/varnek"));
    auto* parent = new wxFrame(nullptr, wxID_ANY, "bench");
    g_keypad = new CPasswordDlg(parent);
    if (!g_keypad->Build())
    {
        std::fprintf(stderr, "the keypad could not be built from %s/varnek (build the varnek_theme target)\n",
                     ORV_THEMES_DIR);
        return 1;
    }
    CRatioReporter reporter({{"Keypad/HoverMove", "Keypad/FullPaint", "goal: at most 0.3"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    delete g_keypad;
    parent->Destroy();
    CStyleRegistry::Destroy();
    wxEntryCleanup();
    return 0;
}
