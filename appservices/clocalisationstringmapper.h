#pragma once
// A language file read into a map from English text to translation.
//
// Language files are written by translators and read as they are: UTF-16LE after a two-byte
// byte-order mark (the first two bytes are skipped whatever they hold), CR LF or LF line ends,
// lines read in pieces of at most 8191 units. A line is "id=" or "str=" (after leading spaces;
// a tab is no space) with its text between the first and the last double quote (or after a lone
// one); "//" lines and anything else are ignored. An id and a str, in either order, make one pair;
// the first translation of an id wins. Texts are unescaped with UnescapeLanguageString.

#include <map>
#include <string>

#include "appservices/clocalisation.h"

class cLocalisationStringMapper : public ILocalisationStringMapper
{
public:
    // Files above this size are refused: no language file comes near it.
    static constexpr std::size_t kMaxFileBytes = 64u << 20;

    const wchar_t* Map(const wchar_t* text) const override;

    // Adds the pairs of the file; false only when it cannot be opened (or is larger than
    // kMaxFileBytes). Malformed lines never stop the loading.
    bool LoadLanguageFile(const wchar_t* path);
    // The same over the bytes of a file.
    void LoadLanguageText(const std::string& bytes);

    std::size_t GetCount() const { return m_Map.size(); }

private:
    std::map<std::wstring, std::wstring> m_Map;
};

// Replaces \n, \r, \t, \" and \\ (in this order, each until it no longer occurs, searching again
// from the start after every replacement) by line feed, carriage return, tab, quote, backslash.
void UnescapeLanguageString(std::wstring& text);
