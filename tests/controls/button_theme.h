#pragma once
// A tiny theme for the button tests, written into a temporary directory and loaded into the program's style
// registry for the length of one test. Flat colours only, no text needed:
//   key    — grey middle inside a 10-pixel blue frame (the frame is not the active area)
//   lit    — yellow middle, rim — cyan middle, hatch — red middle, padlock — magenta middle
//   fonts a, b, c of different sizes
// `buttonEntry` replaces the whole `button` style entry; the `navigation` entry can be given for a second styling.
#include <string>

#include "theme/style_registry.h"
#include "theme/theme_fixture.h"

namespace buttontest
{
class ButtonTheme
{
public:
    explicit ButtonTheme(const std::string& buttonEntry =
                             "<button background=\"key\" background-select=\"lit\" background-hover=\"rim\"/>",
                         const std::string& moreEntries = std::string())
    {
        m_dir.Png("key/edge.png", kBorder, kBorder, 0, 0, 255);
        Background("key",
                   "<m color=\"#808080\"/><l file=\"edge.png\"/><r file=\"edge.png\"/>"
                   "<t file=\"edge.png\"/><b file=\"edge.png\"/>");
        Background("lit", "<m color=\"#ffff00\"/>");
        Background("rim", "<m color=\"#00ffff\"/>");
        Background("hatch", "<m color=\"#ff0000\"/>");
        Background("padlock", "<m color=\"#ff00ff\"/>");
        m_dir.Write("index.xml", "<style>" + m_backgrounds +
                                     "<font name=\"a\" size=\"10\"/><font name=\"b\" size=\"14\"/>"
                                     "<font name=\"c\" size=\"18\" color=\"#00ff00\"/>"
                                     "<panel colwidth=\"100\" rowheight=\"80\"/><group height=\"20\"/>"
                                     "<lock background=\"padlock\"/><error background=\"hatch\"/>" +
                                     buttonEntry + moreEntries + "</style>");
        CStyleRegistry::Destroy();
        CStyleRegistry::Create()->LoadStyleDirectory(CDir(wxString::FromUTF8(m_dir.Path())));
    }
    ~ButtonTheme() { CStyleRegistry::Destroy(); }

    static const int kBorder = 10;  // width of the frame of "key"

    CStyleRegistry& Registry() const { return *CStyleRegistry::Get(); }

private:
    void Background(const std::string& name, const std::string& slots)
    {
        m_dir.Write(name + "/index.xml", "<background>" + slots + "</background>");
        m_backgrounds += "<background name=\"" + name + "\"/>";
    }

    themetest::ThemeFiles m_dir;
    std::string m_backgrounds;
};
}  // namespace buttontest
