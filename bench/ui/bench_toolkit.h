#pragma once
// The toolkit for a benchmark that opens windows (run under xvfb-run -a): an application object, images,
// and the command identifiers the controls and the main window use.
#include <cstdio>

#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>

#include "controls/command_ids.h"

namespace uibench
{
// False, with a line on standard error, when no display can be opened.
inline bool StartToolkit(int& argc, char** argv)
{
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv))
    {
        std::fprintf(stderr, "cannot start the toolkit (is there a display? run under xvfb-run -a)\n");
        return false;
    }
    wxInitAllImageHandlers();
    AllocateCommandIds();
    return true;
}
}  // namespace uibench
