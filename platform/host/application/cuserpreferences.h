#pragma once
// The application's user preferences: strings, toggles and integers by number. Unset ones answer
// the host's defaults: the default templates (8, 9, 10) name the built-in templates, sketch
// inference (249) is on, every other toggle off, every other string empty and integer 0.
#include <map>
#include <string>

class cUserPreferences
{
public:
    std::wstring String(long preference) const;
    void SetString(long preference, std::wstring value) { m_Strings[preference] = std::move(value); }
    bool Toggle(long preference) const;
    void SetToggle(long preference, bool value) { m_Toggles[preference] = value; }
    long Integer(long preference) const;
    void SetInteger(long preference, long value) { m_Integers[preference] = value; }

private:
    std::map<long, std::wstring> m_Strings;
    std::map<long, bool> m_Toggles;
    std::map<long, long> m_Integers;
};

// The built-in templates: a new document from one of these starts with the host's standard features.
inline constexpr const wchar_t* kPartTemplate = L"Part.prtdot";
inline constexpr const wchar_t* kAssemblyTemplate = L"Assembly.asmdot";
inline constexpr const wchar_t* kDrawingTemplate = L"Drawing.drwdot";
