// Reading the simulator's variable file into a DeviceModel.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "device_model.h"

namespace devicesim
{
namespace
{
// Splits a line into words; a word in double quotes may hold spaces (\" and \\ inside). False on an open quote.
bool SplitWords(const std::string& line, std::vector<std::string>& words)
{
    // Example: the line gain "a \"b\"" x splits into gain, a "b" and x.
    std::size_t i = 0;
    while (i < line.size())
    {
        if (std::isspace(static_cast<unsigned char>(line[i])))
        {
            ++i;
            continue;
        }
        std::string word;
        if (line[i] == '"')
        {
            for (++i; i < line.size() && line[i] != '"'; ++i)
            {
                // A backslash takes the next character as it is; a backslash as the last character
                // is kept, and the quote then stays open.
                if (line[i] == '\\' && i + 1 < line.size())
                    ++i;
                word += line[i];
            }
            if (i >= line.size())
                return false;
            // Skips the closing quote; text right after it starts a new word, so "ab"cd gives ab
            // and cd, and an empty pair of quotes gives an empty word.
            ++i;
        }
        else
        {
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])))
                word += line[i++];
        }
        words.push_back(word);
    }
    return true;
}

bool ValidName(const std::string& name)
{
    if (name.empty())
        return false;
    for (char c : name)
    {
        // '=' and '!' would clash with the !NAME=value form of the notification lines, and
        // whitespace would split the name into words.
        if (std::isspace(static_cast<unsigned char>(c)) || c == '=' || c == '!' || c == '?' || c == '*' || c == '+')
            return false;
    }
    return true;
}

bool ParseRange(const std::string& text, VariableSpec& spec)
{
    // Example: -24;12 gives the texts -24 and 12 and the numbers -24 and 12. The texts are kept as
    // written even when a number fails, and min may exceed max.
    std::size_t semicolon = text.find(';');
    if (semicolon == std::string::npos)
        return false;
    spec.minText = text.substr(0, semicolon);
    spec.maxText = text.substr(semicolon + 1);
    spec.hasRange = ParseNumber(spec.minText, spec.min) && ParseNumber(spec.maxText, spec.max);
    return spec.hasRange;
}

// Applies one option word ("range=-24;12", "poll", ...); false with a message when it is not understood.
bool ApplyOption(const std::string& word, VariableSpec& spec, std::string& error)
{
    // The key is the text before the first '=': poll gives key poll and an empty value, and
    // range=-24;12 gives key range and value -24;12.
    const std::size_t equal = word.find('=');
    const std::string key = word.substr(0, equal);
    const std::string value = equal == std::string::npos ? std::string() : word.substr(equal + 1);
    double number = 0;
    // A range that does not parse falls through to the error below, since no other branch takes
    // the key range.
    if (key == "range" && ParseRange(value, spec))
        return true;
    // Each key takes only its own value form: step needs a number and keeps its text; logscale
    // alone or =1 sets it and =0 clears it; channels needs a whole number from 1 to 64, so
    // channels=2.5 is refused; dims needs some text; poll, readonly and vu take none.
    if (key == "step" && ParseNumber(value, number))
        spec.step = value;
    else if (key == "logscale" && (value.empty() || value == "0" || value == "1"))
        spec.logScale = value != "0";
    else if (key == "channels" && ParseNumber(value, number) && number >= 1 && number <= 64 &&
             number == std::floor(number))
        spec.channels = static_cast<int>(number);
    else if (key == "dims" && !value.empty())
        spec.dims = value;
    else if (key == "poll" && value.empty())
        spec.pollOnly = true;
    else if (key == "readonly" && value.empty())
        spec.readOnly = true;
    else if (key == "vu" && value.empty())
        spec.meter = VariableSpec::Meter::Level;
    else if (key == "peak" && !value.empty())
    {
        spec.meter = VariableSpec::Meter::Peak;
        spec.meterSource = value;
    }
    else
    {
        // Reached by any unknown key and by a known key with a wrong value; a later word with the
        // same key overrides an earlier one.
        error = "bad option '" + word + "'";
        return false;
    }
    return true;
}

std::string SilentMeter(const VariableSpec& spec)
{
    // The silent reading is the lower end of the range in its written text: range=12;-24 gives
    // -24, and no range gives -60. There is one value per channel, joined by ';', so two channels
    // give -24;-24.
    std::string floor = spec.hasRange ? (spec.min < spec.max ? spec.minText : spec.maxText) : std::string("-60");
    std::string value;
    for (int channel = 0; channel < spec.channels; ++channel)
        value += (channel ? ";" : "") + floor;
    return value;
}

// A numeric variable starts as a number inside its range, as every value a client can write into it.
bool CheckInitialValue(const VariableSpec& spec, std::string& error)
{
    // Without a range, any text is a valid start value.
    if (!spec.hasRange)
        return true;
    double number = 0;
    if (!ParseNumber(spec.value, number))
        return error = "value '" + spec.value + "' of " + spec.name + " is not a number", false;
    // The bounds are inclusive and may come in either order: with range 12;-24 the value -24
    // passes and -24.5 does not.
    if (number < std::min(spec.min, spec.max) || number > std::max(spec.min, spec.max))
        return error = "value " + spec.value + " of " + spec.name + " is outside its range " + spec.minText + ";" +
                       spec.maxText,
               false;
    return true;
}

// Reads one variable line; false with a message when it is wrong.
bool ParseVariable(const std::vector<std::string>& words, const DeviceModel& model, VariableSpec& spec,
                   std::string& error)
{
    // Load only calls this with at least one word, so words[0] exists.
    spec.name = words[0];
    if (!ValidName(spec.name))
        return error = "bad variable name '" + spec.name + "'", false;
    // The model holds only the lines read so far, so a duplicate is reported at its second line.
    if (model.Has(spec.name))
        return error = "variable " + spec.name + " defined twice", false;
    // The value is the second word, or empty when there is none; options start at the third word.
    spec.value = words.size() > 1 ? words[1] : std::string();
    for (std::size_t i = 2; i < words.size(); ++i)
    {
        if (!ApplyOption(words[i], spec, error))
            return false;
    }
    // A peak meter must follow a vu variable defined on an earlier line; its source is then named
    // as the model stores it.
    if (spec.meter == VariableSpec::Meter::Peak)
    {
        VariableSpec source;
        if (!model.Find(spec.meterSource, source) || source.meter != VariableSpec::Meter::Level)
            return error = "peak of " + spec.meterSource + ": no such vu variable before it", false;
        spec.meterSource = source.name;
    }
    // Meters are always read-only, get a silent reading when no value is given, and skip the range
    // check.
    if (spec.meter != VariableSpec::Meter::None)
    {
        spec.readOnly = true;
        if (spec.value.empty())
            spec.value = SilentMeter(spec);
        return true;
    }
    return CheckInitialValue(spec, error);
}
}  // namespace

bool DeviceModel::Load(const std::string& text, std::string& error)
{
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number)
    {
        // Strips the CR of CRLF lines, since LoadFile reads in binary mode.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::vector<std::string> words;
        std::string problem;
        // An unterminated quote is an error even on a line that starts with '#', because it is
        // tested before the comment check.
        if (!SplitWords(line, words))
            problem = "unterminated quote";
        else if (words.empty() || words[0][0] == '#')
            continue;
        VariableSpec spec;
        // Loading stops at the first bad line; variables added from earlier lines stay in the
        // model.
        if (problem.empty() && ParseVariable(words, *this, spec, problem))
        {
            Add(spec);
            continue;
        }
        error = "line " + std::to_string(number) + ": " + problem;
        return false;
    }
    return true;
}

bool DeviceModel::LoadFile(const std::string& path, std::string& error)
{
    std::error_code ignored;
    // Checked first so that a directory is reported as such.
    if (std::filesystem::is_directory(path, ignored))
    {
        error = "cannot read " + path + ": it is a directory";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        error = "cannot read " + path;
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (!Load(text.str(), error))
    {
        error = path + ": " + error;
        return false;
    }
    return true;
}

bool ParseNumber(const std::string& text, double& number)
{
    // Leading whitespace, which strtod would skip, is refused, and the whole text must be used, so
    // 12abc fails.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0])))
        return false;
    char* end = nullptr;
    number = std::strtod(text.c_str(), &end);
    // isfinite refuses inf, nan and overflows such as 1e999.
    return end == text.c_str() + text.size() && std::isfinite(number);
}
}  // namespace devicesim
