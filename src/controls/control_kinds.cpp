/*
 * Maps element names to control builders and indicator readers, with lookups that ignore case.
 * Each table is a function-local static, built on first use and then changed by the Register
 * functions. The Find functions treat an entry holding an empty function as absent, which is how
 * registering an empty builder or reader removes a kind.
 */
#include "controls/control_kinds.h"

#include <map>

#include "controls/button.h"
#include "controls/info.h"
#include "controls/led.h"
#include "controls/navigation.h"
#include "controls/status.h"
#include "controls/wheel.h"

// Control kinds that are not built: add the include of a kind above and its line to KindTable below.

namespace
{
// Orders names without regard to case, so "Button" and "button" are one key.
struct NoCaseLess
{
    bool operator()(const wxString& left, const wxString& right) const { return left.CmpNoCase(right) < 0; }
};

std::map<wxString, ControlBuilder, NoCaseLess>& KindTable()
{
    // Built on first call, so registering or looking up works in any order without depending on
    // static initialisation.
    static std::map<wxString, ControlBuilder, NoCaseLess> table{
        {CStatus::kKind, MakeControlBuilder<CStatus>()},
        // ---- control kinds: one line per kind ----
        {CButton::kKind, MakeControlBuilder<CButton>()},
        {CNavigation::kKind, MakeControlBuilder<CNavigation>()},
        {CWheel::kKind, MakeControlBuilder<CWheel>()},
    };
    return table;
}

std::map<wxString, IndicatorReader, NoCaseLess>& IndicatorTable()
{
    static std::map<wxString, IndicatorReader, NoCaseLess> table{
        {"info", &CInfo::Read},
        {"led", &CLed::Read},
    };
    return table;
}
}  // namespace

const ControlBuilder* FindControlKind(const wxString& name)
{
    const auto found = KindTable().find(name);
    // An entry left by an empty registration counts as not found.
    return found == KindTable().end() || !found->second ? nullptr : &found->second;
}

bool IsUnavailableControlKind(const wxString& name)
{
    if (FindControlKind(name))
        return false;
    // These two names count as unavailable only while no builder is registered for them.
    return name.CmpNoCase("navigation") == 0 || name.CmpNoCase("wheel") == 0;
}

void RegisterControlKind(const wxString& name, ControlBuilder builder)
{
    // operator[] inserts a missing name and replaces an existing one.
    KindTable()[name] = std::move(builder);
}

const IndicatorReader* FindIndicatorKind(const wxString& name)
{
    const auto found = IndicatorTable().find(name);
    return found == IndicatorTable().end() || !found->second ? nullptr : &found->second;
}

void RegisterIndicatorKind(const wxString& name, IndicatorReader reader)
{
    IndicatorTable()[name] = std::move(reader);
}
