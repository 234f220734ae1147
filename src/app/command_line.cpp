/*
 * Turns the program's arguments into a CCommandLine without letting the parser write to the
 * terminal or a message box. HandleCommandLine feeds the arguments to the toolkit parser with a
 * fixed program name in front, and gathers the parser's messages through CMessageCollector. It
 * then checks, in order, the switches that end without a window, the verbosity and log-file
 * options, and the source parameter. A malformed line or a bad compile option returns early with
 * the usage text in standardError. ParseLogFileSize reads sizes with an optional k or M suffix.
 */
#include "app/command_line.h"

#include <limits>
#include <string>

#include <wx/cmdline.h>
#include <wx/msgout.h>

namespace
{
// The command-line table, in the order the usage text lists it.
const wxCmdLineEntryDesc kEntries[] = {
    {wxCMD_LINE_SWITCH, "h", "help", "show this help message", wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_SWITCH, "V", "version", "Get server version", wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_SWITCH, "v", "verbose", "be verbose", wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_SWITCH, "vv", "verbose2", "be more verbose", wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_SWITCH, "vvv", "verbose3", "be more verbose", wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_SWITCH, "vvvv", "verbose4", "be more verbose", wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_SWITCH, "vvvvv", "verbose5", "be more verbose", wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_OPTION, nullptr, "logfile", "Log file name", wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_SWITCH, nullptr, "register-file-extension", "", wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_SWITCH, nullptr, "unregister-file-extension", "", wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_OPTION, nullptr, "logfile-size", "Max log file size at software startup", wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_OPTION, nullptr, "compile", "Compile a project directory into its package and exit",
     wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_PARAM, "src", "src", "Source file (xml or vkpanel file)", wxCMD_LINE_VAL_STRING,
     wxCMD_LINE_PARAM_OPTIONAL | wxCMD_LINE_PARAM_MULTIPLE},
    wxCMD_LINE_DESC_END,
};

// Switches and options that end start-up without a window, in the order they are looked at: the first one
// present wins. An option's value goes to CCommandLine::actionArgument.
struct CEndingEntry
{
    const char* name;
    // Selects the Found overload that copies the option's value into actionArgument; switches use
    // the overload without a value.
    bool takesValue;
    CCommandLine::Outcome outcome;
};

const CEndingEntry kEndingEntries[] = {
    {"register-file-extension", false, CCommandLine::Outcome::RegisterFileType},
    {"unregister-file-extension", false, CCommandLine::Outcome::UnregisterFileType},
    {"V", false, CCommandLine::Outcome::PrintVersion},
    {"compile", true, CCommandLine::Outcome::Compile},
};

// The first of these switches that is present sets the verbosity; the later ones are not looked at.
struct CVerbositySwitch
{
    const char* name;
    unsigned verbosity;
};

const CVerbositySwitch kVerbositySwitches[] = {
    {"v", 5}, {"vv", 100}, {"vvv", 101}, {"vvvv", 102}, {"vvvvv", 103},
};

// Collects what the parser reports instead of letting it reach the terminal or a message box.
class CMessageCollector : public wxMessageOutput
{
public:
    // Installs itself as the toolkit's message output and keeps the previous one so the destructor
    // can put it back. Parser output is therefore captured only while a collector is alive.
    CMessageCollector() : m_previous(wxMessageOutput::Set(this)) {}
    ~CMessageCollector() override { wxMessageOutput::Set(m_previous); }
    void Output(const wxString& text) override
    {
        m_text += text;
        // Ends each piece with a newline so consecutive messages stay on separate lines before the
        // usage text; an empty text stays empty.
        if (!m_text.empty() && !m_text.EndsWith("\n"))
            m_text += "\n";
    }
    const wxString& Text() const { return m_text; }

private:
    wxMessageOutput* m_previous;
    wxString m_text;
};

bool FindEndingEntry(const wxCmdLineParser& parser, CCommandLine& result)
{
    for (const CEndingEntry& entry : kEndingEntries)
    {
        const bool found =
            entry.takesValue ? parser.Found(entry.name, &result.actionArgument) : parser.Found(entry.name);
        if (found)
        {
            result.outcome = entry.outcome;
            return true;
        }
    }
    return false;
}

void ReadVerbosity(const wxCmdLineParser& parser, CCommandLine& result)
{
    for (const CVerbositySwitch& entry : kVerbositySwitches)
    {
        if (parser.Found(entry.name))
        {
            result.verbosity = entry.verbosity;
            return;
        }
    }
}

void ReadLogFileOptions(const wxCmdLineParser& parser, CCommandLine& result)
{
    parser.Found("logfile", &result.logFile);
    wxString size;
    if (!parser.Found("logfile-size", &size))
        return;
    if (ParseLogFileSize(size, result.logFileSize))
    {
        result.logFileSizeGiven = true;
        return;
    }
    // -1 marks a size that was given but could not be read. The message travels in errors, which
    // the windowed start-up logs, instead of ending the run.
    result.logFileSize = -1;
    result.errors.push_back("logfile-size: value can not be computed");
}
}  // namespace

// Example: "2k" leaves "2" with factor 1024, giving 2048; "-3M" gives -3145728. "k", "+" or ""
// fail because no digit is left after the suffix and sign.
bool ParseLogFileSize(const wxString& text, long& bytes)
{
    long factor = 1;
    wxString number = text;
    if (number.EndsWith("k", &number))
        factor = 1024;
    else if (number.EndsWith("M", &number))
        factor = 1048576;
    // A leading sign is skipped by the digit check but left in the text, so ToLong still applies
    // it.
    size_t digits = (number.StartsWith("-") || number.StartsWith("+")) ? 1 : 0;
    if (digits == number.length())
        return false;
    for (size_t i = digits; i < number.length(); ++i)
    {
        if (number[i] < '0' || number[i] > '9')
            return false;
    }
    long value = 0;
    if (!number.ToLong(&value))
        return false;
    // The limits are compared before multiplying, so a value whose product with the factor would
    // overflow long is rejected instead of wrapping.
    if (value > std::numeric_limits<long>::max() / factor || value < std::numeric_limits<long>::min() / factor)
        return false;
    bytes = value * factor;
    return true;
}

CCommandLine HandleCommandLine(const std::vector<wxString>& arguments)
{
    CCommandLine result;
    wxCmdLineParser parser(kEntries);
    parser.SetLogo(
        wxString::Format("VARNEK Orvanta Panel %d.%d.%d - remote control panel for VARNEK Orvanta audio "
                         "processors",
                         app::kVersionMajor, app::kVersionMinor, app::kVersionRelease));
    // The parser expects argv[0] to be a program name. texts is filled completely before pointers
    // into its strings are taken, because a later push_back could reallocate and leave argv
    // dangling.
    std::vector<std::wstring> texts{L"varnekorvpanel"};
    for (const wxString& argument : arguments)
        texts.push_back(argument.ToStdWstring());
    std::vector<wxChar*> argv;
    for (std::wstring& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    parser.SetCmdLine(static_cast<int>(texts.size()), argv.data());
    CMessageCollector collector;
    // Parse(false) does not print usage itself. Any non-zero result, including help, becomes
    // Malformed with the collected messages followed by the usage text.
    if (parser.Parse(false) != 0)
    {
        result.outcome = CCommandLine::Outcome::Malformed;
        result.standardError = collector.Text() + parser.GetUsageString();
        return result;
    }
    const bool ending = FindEndingEntry(parser, result);
    if (result.outcome == CCommandLine::Outcome::PrintVersion)
        result.standardOutput =
            wxString::Format("%d.%d.%d\n", app::kVersionMajor, app::kVersionMinor, app::kVersionRelease);
    if (result.outcome == CCommandLine::Outcome::Compile && result.actionArgument.empty())
    {
        // An empty directory would silently mean the current one.
        result.outcome = CCommandLine::Outcome::Malformed;
        result.standardError = "Option 'compile' requires a non-empty value.\n" + parser.GetUsageString();
        return result;
    }
    // A compile runs with the log as the windowed program has it; the other ending switches end before the log.
    if (ending && result.outcome != CCommandLine::Outcome::Compile)
        return result;
    // Reached only for compile and the windowed start, the runs that use the log.
    ReadVerbosity(parser, result);
    ReadLogFileOptions(parser, result);
    if (ending)
        return result;
    // Several source parameters are accepted, but only the first one is used.
    if (parser.GetParamCount() == 0)
    {
        result.outcome = CCommandLine::Outcome::MissingSource;
        result.errors.push_back("Need a source directory as parameter");
    }
    else
        result.source = parser.GetParam(0);
    // Only the plain verbose switch turns on the toolkit's verbose logging; the higher levels set
    // the verbosity alone.
    result.toolkitVerbose = parser.Found("verbose");
    return result;
}
