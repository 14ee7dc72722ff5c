#pragma once
// A parametrised case's name from its description: "no scan: Edit Scan off" becomes
// "NoScanEditScanOff", each word capitalised and everything but letters and digits dropped, so
// that the suite lists what each case tries rather than its index and its bytes.

#include <cctype>
#include <string>

inline std::string CaseName(const std::string& what)
{
    std::string name;
    bool wordStart = true;
    for (const char c : what)
    {
        const auto u = static_cast<unsigned char>(c);
        if (!std::isalnum(u))
        {
            wordStart = true;
            continue;
        }
        name += wordStart ? static_cast<char>(std::toupper(u)) : c;
        wordStart = false;
    }
    return name.empty() ? "Unnamed" : name;
}
