#pragma once
// Where the build tree keeps the themes it drew (themes/CMakeLists.txt), or the directory named by ORV_THEMES.
#include <cstdlib>
#include <string>

namespace themetest
{
inline std::string BuiltThemesPath()
{
    const char* overridden = std::getenv("ORV_THEMES");
    return overridden && *overridden ? overridden : ORV_BUILT_THEMES_DIR;
}
}  // namespace themetest
