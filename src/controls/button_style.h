#pragma once
// CButtonStyle: the looks a push button adds to those of every control: a font, a small font (used when the
// control shows infos) and a background for each of the states select, hover and hover-select.
//
// A button is styled by its `button` entry; a navigation button or a wheel then applies its own entry too. Each
// entry sets the fields it names, then every field that is still empty is filled from its fallback, in a fixed
// order (hover falls back to select, hover-select to hover, select to the control's base look). A field that an
// earlier entry filled keeps its value when a later entry does not name it.
//
// Fonts are the registry's objects (not owned); backgrounds are copies. GUI thread only.
#include "theme/background.h"

class CFont;
class CStyleRegistry;
class wxXmlNode;

class CButtonStyle
{
public:
    enum Look
    {
        SELECT,
        HOVER,
        HOVER_SELECT,
        LOOK_COUNT
    };

    // The control's base look, which the select look falls back to.
    struct Base
    {
        CFont* font = nullptr;
        CFont* smallFont = nullptr;
        const CBackground* background = nullptr;
    };

    // Reads the attributes of one style entry (names without regard to case), then applies the fallbacks.
    void Apply(const wxXmlNode* entry, const CStyleRegistry& registry, const Base& base);

    CFont* GetFont(Look look, bool small) const { return small ? m_smallFonts[look] : m_fonts[look]; }
    CBackground& GetBackground(Look look) { return m_backgrounds[look]; }
    const CBackground& GetBackground(Look look) const { return m_backgrounds[look]; }

private:
    bool ReadAttribute(const wxString& name, const wxString& value, const CStyleRegistry& registry);
    void ApplyFallbacks(const Base& base);

    CFont* m_fonts[LOOK_COUNT] = {};
    CFont* m_smallFonts[LOOK_COUNT] = {};
    CBackground m_backgrounds[LOOK_COUNT];
};
