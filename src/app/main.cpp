// Entry point of varnekorvpanel. The command line is handled first, before the GUI toolkit starts: a line that
// ends without a window runs under a console application object and needs no display; everything else starts
// the windowed application.
#include <clocale>
#include <cstdio>
#include <vector>

#include <wx/app.h>
#include <wx/strconv.h>

#include "app/app.h"
#include "app/command_line.h"
#include "app/console_app.h"
#include "app/module_dir_root_loader.h"
#include "platform/display.h"
#include "platform/standard_streams.h"

namespace
{
constexpr int kFailedStart = 255;  // what the toolkit returns when its initialisation fails
}

int main(int argc, char** argv)
{
    ReserveStandardStreams();
    UseRootLoaderModule();
    // The arguments are converted with the user's character set, as the toolkit itself would.
    std::setlocale(LC_CTYPE, "");
    std::vector<wxString> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(wxString(argv[i], wxConvWhateverWorks));
    const CCommandLine commandLine = HandleCommandLine(arguments);
    // A missing source is reported by the windowed start-up, in a message box like its other start-up errors.
    if (commandLine.EndsWithoutWindow() && commandLine.outcome != CCommandLine::Outcome::MissingSource)
        return RunWithoutWindow(argc, argv, commandLine);
    wxString tried;
    if (!CanOpenDisplay(tried))
    {
        // No window can show what the command line got wrong either: it goes to standard error with the reason.
        for (const wxString& error : commandLine.errors)
            std::fprintf(stderr, "Error: %s\n", static_cast<const char*>(error.utf8_str()));
        std::fprintf(stderr, "Error: can not open the display %s\n", static_cast<const char*>(tried.utf8_str()));
        return kFailedStart;
    }
    PrepareDisplayToolkit();
    wxApp::SetInstance(new CApp(commandLine));
    return wxEntry(argc, argv);
}
