#include "platform/atl/atlmodule.h"

#include "platform/win32/registry.h"

#include <cwctype>
#include <vector>

namespace
{

struct stScriptValue
{
    wchar_t kind = 0; // 's', 'd', 'b'; 0: none
    std::wstring text;
};

struct stScriptKey
{
    enum eFlag
    {
        None,
        NoRemove,
        ForceRemove,
        Delete
    } flag = None;
    bool isValue = false; // "val name = ..."
    std::wstring name;
    stScriptValue value;
    std::vector<stScriptKey> children;
};

struct stScriptRoot
{
    HKEY root;
    std::vector<stScriptKey> keys;
};

class cParser
{
public:
    cParser(const std::wstring& text, const std::map<std::wstring, std::wstring>& replacements)
        : m_Text(text), m_Replacements(replacements)
    {
    }

    bool Parse(std::vector<stScriptRoot>& roots)
    {
        std::wstring token;
        while (Next(token))
        {
            stScriptRoot root{RootKey(token), {}};
            if (!root.root || !Expect(L"{") || !Keys(root.keys))
                return false;
            roots.push_back(std::move(root));
        }
        return m_Ok;
    }

private:
    static HKEY RootKey(const std::wstring& name)
    {
        if (name == L"HKCR" || name == L"HKEY_CLASSES_ROOT")
            return HKEY_CLASSES_ROOT;
        if (name == L"HKLM" || name == L"HKEY_LOCAL_MACHINE")
            return HKEY_LOCAL_MACHINE;
        if (name == L"HKCU" || name == L"HKEY_CURRENT_USER")
            return HKEY_CURRENT_USER;
        return nullptr;
    }

    // Keys up to and including the closing brace.
    bool Keys(std::vector<stScriptKey>& keys)
    {
        std::wstring token;
        while (Next(token))
        {
            if (token == L"}")
                return true;
            stScriptKey key;
            if (token == L"NoRemove" || token == L"ForceRemove" || token == L"Delete")
            {
                key.flag = token == L"NoRemove"      ? stScriptKey::NoRemove
                           : token == L"ForceRemove" ? stScriptKey::ForceRemove
                                                     : stScriptKey::Delete;
                if (!Next(token))
                    return false;
            }
            else if (token == L"val")
            {
                key.isValue = true;
                if (!Next(token))
                    return false;
            }
            key.name = token;
            std::size_t mark = m_At;
            if (Next(token) && token == L"=")
            {
                if (!Value(key.value))
                    return false;
                mark = m_At;
            }
            m_At = mark;
            if (!key.isValue)
            {
                mark = m_At;
                if (Next(token) && token == L"{")
                {
                    if (!Keys(key.children))
                        return false;
                }
                else
                    m_At = mark;
            }
            else if (key.value.kind == 0)
                return false;
            keys.push_back(std::move(key));
        }
        return false;
    }

    bool Value(stScriptValue& value)
    {
        std::wstring kind;
        if (!Next(kind) || (kind != L"s" && kind != L"d" && kind != L"b") || !Next(value.text))
            return false;
        value.kind = kind[0];
        return true;
    }

    bool Expect(const wchar_t* wanted)
    {
        std::wstring token;
        return Next(token) && token == wanted;
    }

    // The next token: a brace or '=', a quoted text (quotes doubled inside), or a word (a name in
    // braces such as a GUID is one word).
    bool Next(std::wstring& token)
    {
        token.clear();
        while (m_At < m_Text.size() && std::iswspace(static_cast<wint_t>(m_Text[m_At])))
            ++m_At;
        if (m_At >= m_Text.size())
            return false;
        const wchar_t c = m_Text[m_At];
        if (c == L'=' || c == L'}' ||
            (c == L'{' && (m_At + 1 >= m_Text.size() || std::iswspace(static_cast<wint_t>(m_Text[m_At + 1])))))
        {
            token = c;
            ++m_At;
            return true;
        }
        std::wstring raw;
        if (c == L'\'')
        {
            ++m_At;
            for (;;)
            {
                if (m_At >= m_Text.size())
                    return m_Ok = false;
                if (m_Text[m_At] == L'\'')
                {
                    if (m_At + 1 < m_Text.size() && m_Text[m_At + 1] == L'\'')
                    {
                        raw += L'\'';
                        m_At += 2;
                        continue;
                    }
                    ++m_At;
                    break;
                }
                raw += m_Text[m_At++];
            }
        }
        else if (c == L'{')
        {
            while (m_At < m_Text.size() && m_Text[m_At] != L'}')
                raw += m_Text[m_At++];
            if (m_At >= m_Text.size())
                return m_Ok = false;
            raw += m_Text[m_At++];
        }
        else
        {
            while (m_At < m_Text.size() && !std::iswspace(static_cast<wint_t>(m_Text[m_At])) && m_Text[m_At] != L'=' &&
                   m_Text[m_At] != L'}' && m_Text[m_At] != L'{')
                raw += m_Text[m_At++];
        }
        return Replace(raw, token);
    }

    bool Replace(const std::wstring& raw, std::wstring& out)
    {
        for (std::size_t i = 0; i < raw.size(); ++i)
        {
            if (raw[i] != L'%')
            {
                out += raw[i];
                continue;
            }
            const std::size_t end = raw.find(L'%', i + 1);
            if (end == std::wstring::npos)
                return m_Ok = false;
            const std::wstring name = raw.substr(i + 1, end - i - 1);
            if (name.empty())
                out += L'%';
            else
            {
                const auto it = m_Replacements.find(name);
                if (it == m_Replacements.end())
                    return m_Ok = false;
                out += it->second;
            }
            i = end;
        }
        return true;
    }

    const std::wstring& m_Text;
    const std::map<std::wstring, std::wstring>& m_Replacements;
    std::size_t m_At = 0;
    bool m_Ok = true;
};

HRESULT FromStatus(LSTATUS status) { return HRESULT_FROM_WIN32(static_cast<DWORD>(status)); }

HRESULT SetValue(HKEY key, const wchar_t* name, const stScriptValue& value)
{
    if (value.kind == L's')
        return FromStatus(RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.text.c_str()),
                                         static_cast<DWORD>((value.text.size() + 1) * sizeof(wchar_t))));
    if (value.kind == L'd')
    {
        wchar_t* end = nullptr;
        const unsigned long number = std::wcstoul(value.text.c_str(), &end, 0);
        if (!end || *end || number > 0xFFFFFFFFul)
            return E_INVALIDARG;
        const DWORD dword = static_cast<DWORD>(number);
        return FromStatus(
            RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dword), sizeof(dword)));
    }
    std::vector<BYTE> bytes;
    if (value.text.size() % 2 != 0)
        return E_INVALIDARG;
    for (std::size_t i = 0; i < value.text.size(); i += 2)
    {
        wchar_t* end = nullptr;
        const std::wstring pair = value.text.substr(i, 2);
        const unsigned long byte = std::wcstoul(pair.c_str(), &end, 16);
        if (!end || *end)
            return E_INVALIDARG;
        bytes.push_back(static_cast<BYTE>(byte));
    }
    return FromStatus(RegSetValueExW(key, name, 0, REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size())));
}

HRESULT Register(HKEY parent, const std::vector<stScriptKey>& keys)
{
    for (const stScriptKey& k : keys)
    {
        if (k.isValue)
        {
            if (const HRESULT hr = SetValue(parent, k.name.c_str(), k.value); FAILED(hr))
                return hr;
            continue;
        }
        if (k.flag == stScriptKey::ForceRemove || k.flag == stScriptKey::Delete)
        {
            RegDeleteTreeW(parent, k.name.c_str());
            if (k.flag == stScriptKey::Delete)
                continue;
        }
        HKEY key = nullptr;
        const LSTATUS status = RegCreateKeyExW(parent, k.name.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                               KEY_ALL_ACCESS, nullptr, &key, nullptr);
        if (status != static_cast<LSTATUS>(ERROR_SUCCESS))
            return FromStatus(status);
        HRESULT hr = k.value.kind ? SetValue(key, nullptr, k.value) : S_OK;
        if (SUCCEEDED(hr))
            hr = Register(key, k.children);
        RegCloseKey(key);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

void Unregister(HKEY parent, const std::vector<stScriptKey>& keys)
{
    for (const stScriptKey& k : keys)
    {
        if (k.isValue)
        {
            RegDeleteValueW(parent, k.name.c_str());
            continue;
        }
        if (k.flag == stScriptKey::Delete)
            continue; // deleted when registering
        if (k.flag == stScriptKey::ForceRemove)
        {
            RegDeleteTreeW(parent, k.name.c_str());
            continue;
        }
        HKEY key = nullptr;
        if (RegOpenKeyExW(parent, k.name.c_str(), 0, KEY_ALL_ACCESS, &key) != static_cast<LSTATUS>(ERROR_SUCCESS))
            continue;
        Unregister(key, k.children);
        DWORD subKeys = 0;
        RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr);
        RegCloseKey(key);
        if (k.flag != stScriptKey::NoRemove && subKeys == 0)
            RegDeleteTreeW(parent, k.name.c_str());
    }
}

} // namespace

HRESULT AtlRunRegistryScript(const std::wstring& script, bool bRegister,
                             const std::map<std::wstring, std::wstring>& replacements)
{
    std::vector<stScriptRoot> roots;
    cParser parser(script, replacements);
    if (!parser.Parse(roots))
        return DISP_E_EXCEPTION;
    for (const stScriptRoot& root : roots)
    {
        if (bRegister)
        {
            if (const HRESULT hr = Register(root.root, root.keys); FAILED(hr))
                return hr;
        }
        else
            Unregister(root.root, root.keys);
    }
    return S_OK;
}
