// Stands in for Explorer (copied as explorer.exe): loads the DLL named by its argument, if any, and stays until
// it is terminated, or gives up after a minute so that nothing outlives a failed test.
#include <windows.h>

int wmain(int argc, wchar_t** argv)
{
    if (argc > 1 && !LoadLibraryW(argv[1]))
        return 3;
    Sleep(60000);
    return 2;
}
