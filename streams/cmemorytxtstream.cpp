/*
 * Values are written to and read from whichever section is current; opening, closing and returning
 * to the root move that pointer through the tree, and opening adds a missing child. Parents own
 * their children, while the parent and current pointers are plain ones into the same tree. A
 * reader must stand in the section where a key was written to find it.
 */
#include "streams/cmemorytxtstream.h"

#include <cwctype>

namespace
{

bool EqualIgnoringCase(const std::wstring& a, const wchar_t* b)
{
    std::size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::towlower(static_cast<wint_t>(a[i])) != std::towlower(static_cast<wint_t>(b[i])))
            return false;
    // Both must end together: "mesh" against "mesh1" stops at i = 4 with '1' left in b, so they
    // differ.
    return i == a.size() && b[i] == 0;
}

} // namespace

cMemoryTxtStream::cMemoryTxtStream() : m_pRoot(std::make_unique<stSection>()), m_pCurrent(m_pRoot.get())
{
    m_pRoot->name = L"root";
}

cMemoryTxtStream::~cMemoryTxtStream() = default;

bool cMemoryTxtStream::OpenSection(const wchar_t* name)
{
    if (!name)
        return false;
    for (const auto& child : m_pCurrent->children)
        if (EqualIgnoringCase(child->name, name))
        {
            m_pCurrent = child.get();
            return true;
        }
    auto child = std::make_unique<stSection>();
    child->name = name;
    child->parent = m_pCurrent;
    m_pCurrent->children.push_back(std::move(child));
    // Growing the vector moves the owning pointers, not the sections, so plain pointers to
    // sections stay valid.
    m_pCurrent = m_pCurrent->children.back().get();
    return true;
}

bool cMemoryTxtStream::CloseSection()
{
    if (m_pCurrent->parent)
        m_pCurrent = m_pCurrent->parent;
    return true;
}

bool cMemoryTxtStream::WriteValue(const wchar_t* key, const wchar_t* value)
{
    if (!key)
        return false;
    m_pCurrent->values[key] = value ? value : L"";
    return true;
}

bool cMemoryTxtStream::ReadValue(const wchar_t* key, wchar_t* buffer, std::uint32_t maxChars)
{
    if (!key || !buffer || maxChars == 0)
        return false;
    const auto it = m_pCurrent->values.find(key);
    if (it == m_pCurrent->values.end())
        return false;
    const std::wstring& value = it->second;
    // With maxChars 8, a value of 10 characters is cut to 7 and the call still answers true.
    const std::size_t n = value.size() < maxChars - 1 ? value.size() : maxChars - 1;
    value.copy(buffer, n);
    buffer[n] = 0;
    return true;
}

bool cMemoryTxtStream::ToRoot()
{
    m_pCurrent = m_pRoot.get();
    return true;
}

const std::wstring& cMemoryTxtStream::GetSectionName() const { return m_pCurrent->name; }
