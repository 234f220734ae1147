/*
 * Fills the fonts, small fonts and backgrounds of a button's three extra looks from one style
 * entry. Apply passes each attribute to ReadAttribute, which matches the name against nine
 * suffixed forms, and then ApplyFallbacks fills every field still empty from the look before it,
 * or from the base look.
 */
#include "controls/button_style.h"

#include <wx/xml/xml.h>

#include "theme/style_registry.h"

namespace
{
// Indexed by Look, so the suffixes pair with SELECT, HOVER and HOVER_SELECT in that order.
const char* const kSuffixes[CButtonStyle::LOOK_COUNT] = {"-select", "-hover", "-hover-select"};
}  // namespace

void CButtonStyle::Apply(const wxXmlNode* entry, const CStyleRegistry& registry, const Base& base)
{
    if (!entry)
        return;
    for (const wxXmlAttribute* attribute = entry->GetAttributes(); attribute; attribute = attribute->GetNext())
        ReadAttribute(attribute->GetName(), attribute->GetValue(), registry);
    ApplyFallbacks(base);
}

bool CButtonStyle::ReadAttribute(const wxString& name, const wxString& value, const CStyleRegistry& registry)
{
    for (int look = 0; look < LOOK_COUNT; ++look)
    {
        const wxString suffix = kSuffixes[look];
        // For example "Font-Hover" matches "font" plus "-hover" at look 1 and sets m_fonts[HOVER].
        // A name matching none of the forms returns false, and Apply ignores that.
        if (name.CmpNoCase("font" + suffix) == 0)
            m_fonts[look] = registry.GetFont(value);
        else if (name.CmpNoCase("smallfont" + suffix) == 0)
            m_smallFonts[look] = registry.GetFont(value);
        else if (name.CmpNoCase("background" + suffix) == 0)
            m_backgrounds[look] = registry.GetBackground(value);
        else
            continue;
        return true;
    }
    return false;
}

void CButtonStyle::ApplyFallbacks(const Base& base)
{
    // Table order: each look of one kind falls back to the one before it, the first to the base look, and a
    // field is only filled while it is still empty.
    for (int look = 0; look < LOOK_COUNT; ++look)
    {
        // SELECT is tested first, so look - 1 is only read for the later looks, after that earlier
        // look has already been filled in this same pass.
        if (!m_fonts[look])
            m_fonts[look] = look == SELECT ? base.font : m_fonts[look - 1];
    }
    for (int look = 0; look < LOOK_COUNT; ++look)
    {
        if (!m_smallFonts[look])
            m_smallFonts[look] = look == SELECT ? base.smallFont : m_smallFonts[look - 1];
    }
    for (int look = 0; look < LOOK_COUNT; ++look)
    {
        if (!m_backgrounds[look].IsEmpty())
            continue;
        // A base without a background leaves SELECT empty, and HOVER and HOVER_SELECT then copy
        // that empty background.
        if (look != SELECT)
            m_backgrounds[look] = m_backgrounds[look - 1];
        else if (base.background)
            m_backgrounds[look] = *base.background;
    }
}
