#pragma once
// Files of the panel window benchmarks: a plain "varnek" theme (a flat frame skin, default looks for the panel,
// groups, overlays and statuses) and text files written on demand.
#include <filesystem>
#include <fstream>
#include <string>

namespace uibench
{
inline void WriteFile(const std::filesystem::path& path, const std::string& text)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

inline void WriteTheme(const std::filesystem::path& theme)
{
    std::string skin = "<background>";
    for (const char* slot : {"tl", "t", "tr", "l", "r", "bl", "b", "br"})
        skin += std::string("<") + slot + " color='#303038'/>";
    skin += "<m color='#202028'/></background>";
    WriteFile(theme / "frame" / "index.xml", skin);
    WriteFile(theme / "index.xml",
              "<style><background name='frame'/><panel background='frame' colwidth='100' rowheight='80'/>"
              "<group/><lock/><error/><status/></style>");
}
}  // namespace uibench
