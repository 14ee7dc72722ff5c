/*
 * Answers each preference by number from its map, and falls back to a built-in value only when the
 * number has no entry; the lookups use find, so reading never adds an entry.
 */
#include "platform/host/application/cuserpreferences.h"

#include "platform/host/application/isldworks.h"

std::wstring cUserPreferences::String(long preference) const
{
    // A stored empty string still counts as set and hides the template default.
    if (const auto at = m_Strings.find(preference); at != m_Strings.end())
        return at->second;
    switch (preference)
    {
    case swDefaultTemplatePart:
        return kPartTemplate;
    case swDefaultTemplateAssembly:
        return kAssemblyTemplate;
    case swDefaultTemplateDrawing:
        return kDrawingTemplate;
    default:
        return {};
    }
}

bool cUserPreferences::Toggle(long preference) const
{
    if (const auto at = m_Toggles.find(preference); at != m_Toggles.end())
        return at->second;
    return preference == swSketchInference;
}

long cUserPreferences::Integer(long preference) const
{
    const auto at = m_Integers.find(preference);
    return at != m_Integers.end() ? at->second : 0;
}
