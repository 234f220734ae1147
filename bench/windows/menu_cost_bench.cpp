// What the extension costs Explorer per right-click: QueryContextMenu on a fresh object (selection, item, icon
// turned into a bitmap) and its last Release, as the median of many runs, beside loading the menu icon alone
// (LoadImage of icon 101 + DestroyIcon) in the same run. Goal: at most four times the icon alone.
#include <windows.h>

#include <shlobj.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
constexpr int kRuns = 2000;
const CLSID kShellClsid = {0x3f9b2d71, 0x8c4e, 0x4a06, {0xb5, 0xd2, 0x7e, 0x1a, 0x9c, 0x3f, 0x0b, 0x58}};

std::wstring WinePath(const char* unixPath)
{
    std::wstring path = L"Z:";
    for (const char* c = unixPath; *c; ++c)
        path += *c == '/' ? L'\\' : static_cast<wchar_t>(*c);
    return path;
}

template <typename Step>
double MedianMicroseconds(Step step)
{
    std::vector<double> times;
    times.reserve(kRuns);
    for (int i = 0; i < kRuns; ++i)
    {
        const auto start = Clock::now();
        step();
        times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    std::nth_element(times.begin(), times.begin() + kRuns / 2, times.end());
    return times[kRuns / 2];
}
}  // namespace

int main()
{
    HMODULE dll = LoadLibraryW(WinePath(ORV_SHELL_DLL).c_str());
    auto getClassObject = reinterpret_cast<HRESULT(__stdcall*)(REFCLSID, REFIID, void**)>(
        reinterpret_cast<void*>(GetProcAddress(dll, "DllGetClassObject")));
    IClassFactory* factory = nullptr;
    if (!getClassObject || FAILED(getClassObject(kShellClsid, IID_IClassFactory, reinterpret_cast<void**>(&factory))))
    {
        std::fprintf(stderr, "cannot load the extension\n");
        return 1;
    }
    const int cx = GetSystemMetrics(SM_CXMENUCHECK);
    const int cy = GetSystemMetrics(SM_CYMENUCHECK);
    HMENU menu = CreatePopupMenu();
    const double menuCost = MedianMicroseconds([&] {
        IContextMenu* object = nullptr;
        factory->CreateInstance(nullptr, IID_IContextMenu, reinterpret_cast<void**>(&object));
        object->QueryContextMenu(menu, 0, 1, 10, CMF_NORMAL);
        object->Release();
        DeleteMenu(menu, 0, MF_BYPOSITION);
    });
    const double iconCost = MedianMicroseconds(
        [&] { DestroyIcon(static_cast<HICON>(LoadImageW(dll, MAKEINTRESOURCEW(101), IMAGE_ICON, cx, cy, 0))); });
    DestroyMenu(menu);
    factory->Release();
    std::printf("menu item (QueryContextMenu + last Release): median %.1f us of %d\n", menuCost, kRuns);
    std::printf("icon 101 alone (LoadImage + DestroyIcon):    median %.1f us of %d\n", iconCost, kRuns);
    std::printf("ratio %.2f (goal: at most 4)\n", menuCost / iconCost);
    return 0;
}
