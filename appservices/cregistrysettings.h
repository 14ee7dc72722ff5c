#pragma once
// The application's settings store: typed values under one registry key (the profile key) and its
// named sub-keys. Numbers are kept as REG_SZ text, fonts and colour schemes as REG_BINARY records,
// so that what one installation wrote the next one reads. Every call opens and closes its key, so
// calls from different threads are independent.
//
// Text buffers hold kTextChars wide characters (the terminator included). Every failure is a
// false result; apart from GetRect, a Get that answers false leaves the caller's variable alone.
#include <cstdint>

#include "appservices/gditypes.h"
#include "platform/win32/registry.h"

class cRegistrySettings
{
public:
    static constexpr std::uint32_t kTextChars = 1024; // texts are cut at 1023 characters
    static constexpr std::uint32_t kFontRecordSize = 96;

    // The key path is "SOFTWARE\", then the company and a backslash when a company is given, then
    // the profile when given.
    explicit cRegistrySettings(const wchar_t* company = nullptr, const wchar_t* profile = nullptr,
                               HKEY root = HKEY_CURRENT_USER);

    // Rebuilds the key path as the constructor does; answers 0.
    int Init(const wchar_t* company = nullptr, const wchar_t* profile = nullptr, HKEY root = HKEY_CURRENT_USER);

    const wchar_t* GetKeyPath() const { return m_KeyPath; }
    const wchar_t* GetProfileName() const { return m_ProfileName; }
    HKEY GetRootKey() const { return m_RootKey; }

    // Raw read of a value below the sub-key (null: the profile key). *length holds the buffer's
    // size in bytes and receives the bytes read; a stored value longer than the buffer is not read.
    // type may be null.
    bool QueryValue(const wchar_t* subKey, const wchar_t* name, DWORD* type, void* buffer, DWORD* length) const;

    // REG_SZ or REG_EXPAND_SZ (not expanded) of at most kTextChars characters; out receives the
    // text cut at kTextChars - 1 characters and always terminated.
    bool GetString(const wchar_t* subKey, const wchar_t* name, wchar_t* out) const;

    // Read the text as GetString does and parse it. True whenever the text was read, even when it
    // does not parse; a text that does not parse leaves the variable as it was (start-up relies on
    // this to keep a user's odd value rather than overwrite it with the default).
    bool GetInt(const wchar_t* subKey, const wchar_t* name, std::int32_t& value) const;
    bool GetUInt(const wchar_t* subKey, const wchar_t* name, std::uint32_t& value) const;
    bool GetLong(const wchar_t* subKey, const wchar_t* name, LONG& value) const;
    bool GetFloat(const wchar_t* subKey, const wchar_t* name, float& value) const;
    bool GetDouble(const wchar_t* subKey, const wchar_t* name, double& value) const;
    // "left,top,width,height"; true only when all four numbers are there. The numbers parsed before
    // a failure are stored already (the third and fourth as raw width and height).
    bool GetRect(const wchar_t* subKey, const wchar_t* name, RECT& rect) const;
    // REG_BINARY only; *length as for QueryValue.
    bool GetBinary(const wchar_t* subKey, const wchar_t* name, void* buffer, DWORD* length) const;
    // The 96-byte font record; false for any other size or type.
    bool GetFont(const wchar_t* subKey, const wchar_t* name, LOGFONTW& font) const;

    // Raw write; creates the key when it does not exist.
    bool SetValue(const wchar_t* subKey, const wchar_t* name, DWORD type, const void* data, DWORD length) const;
    bool SetString(const wchar_t* subKey, const wchar_t* name, const wchar_t* text) const;
    bool SetInt(const wchar_t* subKey, const wchar_t* name, std::int32_t value) const;
    bool SetUInt(const wchar_t* subKey, const wchar_t* name, std::uint32_t value) const;
    bool SetLong(const wchar_t* subKey, const wchar_t* name, LONG value) const;
    // Six significant digits ("%g").
    bool SetFloat(const wchar_t* subKey, const wchar_t* name, float value) const;
    bool SetDouble(const wchar_t* subKey, const wchar_t* name, double value) const;
    bool SetRect(const wchar_t* subKey, const wchar_t* name, const RECT& rect) const;
    bool SetBinary(const wchar_t* subKey, const wchar_t* name, const void* data, DWORD length) const;
    bool SetFont(const wchar_t* subKey, const wchar_t* name, const LOGFONTW& font) const;

    // Deletes one value below a sub-key; without a sub-key nothing is deleted and the answer is false.
    bool DeleteValue(const wchar_t* subKey, const wchar_t* name) const;
    // Deletes the sub-key (null: the profile key itself) with everything below it, below root (null:
    // the store's root key).
    bool DeleteKey(const wchar_t* subKey = nullptr, HKEY root = nullptr) const;
    // Deletes every sub-key of an open key, recursively; its values stay.
    static bool DeleteTree(HKEY key);

private:
    // The key path, a backslash and the sub-key, cut at kTextChars - 1 characters.
    void BuildKeyName(const wchar_t* subKey, wchar_t* out) const;
    bool SetText(const wchar_t* subKey, const wchar_t* name, const char* text) const;

    HKEY m_RootKey = HKEY_CURRENT_USER;
    wchar_t m_KeyPath[kTextChars] = {};
    wchar_t m_ProfileName[kTextChars] = {};
};
