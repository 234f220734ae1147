#pragma once
// The table of control kinds: the element name of a control in a panel document and how to build one. The panel
// loader uses the same table for measuring and for placing, so a kind is either known to both or to neither.
//
// Thread contract: GUI thread only.
#include <functional>

#include <wx/string.h>

class CBaseCtrl;
class CGroup;
class CPanel;
class wxWindow;
class wxXmlNode;

// Builds a control of one kind: constructs it (which applies its style entry) and returns it; never null.
using ControlBuilder = std::function<CBaseCtrl*(wxWindow* parent, CPanel* panel, CGroup* group)>;

// The builder of a kind (element name, without regard to case), or null when the kind is not a built control.
const ControlBuilder* FindControlKind(const wxString& name);

// A control kind of panel documents that this build does not have yet: its cells are left to spacers, with the
// message "Control %s is not available in this build at %s".
bool IsUnavailableControlKind(const wxString& name);

// Adds or replaces a kind (tests register their own); an empty builder removes it. The kinds of the program are
// listed in control_kinds.cpp.
void RegisterControlKind(const wxString& name, ControlBuilder builder);

// The builder of a kind whose constructor takes (parent, panel, group).
template <class Control>
ControlBuilder MakeControlBuilder()
{
    return
        [](wxWindow* parent, CPanel* panel, CGroup* group) -> CBaseCtrl* { return new Control(parent, panel, group); };
}

// Reads an indicator child (`led`, `info`) of a control element and hands what it builds to the control
// (CBaseCtrl::AddInfo, AddLed).
using IndicatorReader = std::function<void(CBaseCtrl& control, wxXmlNode* element)>;

// The reader of an indicator element name (without regard to case), or null when this build has none: the child
// is then skipped, with one info line per panel load.
const IndicatorReader* FindIndicatorKind(const wxString& name);
// Adds or replaces the reader of an indicator element name; an empty reader removes it.
void RegisterIndicatorKind(const wxString& name, IndicatorReader reader);
