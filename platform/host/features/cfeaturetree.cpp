#include "platform/host/features/cfeaturetree.h"

#include <algorithm>
#include <cwctype>

bool SameFeatureName(const std::wstring& a, const std::wstring& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
               return std::towlower(static_cast<wint_t>(x)) == std::towlower(static_cast<wint_t>(y));
           });
}

cFeature* cFeatureTree::AtReverse(long position) const
{
    if (position < 0 || static_cast<std::size_t>(position) >= m_Features.size())
        return nullptr;
    return m_Features[m_Features.size() - 1 - static_cast<std::size_t>(position)];
}

cFeature* cFeatureTree::Next(const cFeature* feature) const
{
    for (std::size_t i = 0; i + 1 < m_Features.size(); ++i)
        if (m_Features[i] == feature)
            return m_Features[i + 1];
    return nullptr;
}

cFeature* cFeatureTree::Find(const std::wstring& name) const
{
    for (const CComPtr<cFeature>& feature : m_Features)
        if (SameFeatureName(feature->Name(), name))
            return feature;
    return nullptr;
}

std::wstring cFeatureTree::UniqueName(const std::wstring& baseName) const
{
    for (unsigned number = 1;; ++number)
    {
        std::wstring name = baseName + std::to_wstring(number);
        if (!Find(name))
            return name;
    }
}

std::wstring cFeatureTree::RefusalOf(const std::wstring& name, const cFeature* feature) const
{
    if (name.find_first_not_of(L" \t") == std::wstring::npos)
        return L"the name is empty";
    if (name.find_first_of(L"@/") != std::wstring::npos)
        return L"the name holds '@' or '/'";
    const cFeature* other = Find(name);
    if (other && other != feature)
        return L"another feature has the name";
    return {};
}

void cFeatureTree::Insert(std::size_t position, CComPtr<cFeature> feature)
{
    m_Features.insert(m_Features.begin() + static_cast<std::ptrdiff_t>(std::min(position, m_Features.size())),
                      std::move(feature));
}

std::size_t cFeatureTree::PositionOf(const cFeature* feature) const
{
    const auto at =
        std::find_if(m_Features.begin(), m_Features.end(), [&](const CComPtr<cFeature>& f) { return f == feature; });
    return static_cast<std::size_t>(at - m_Features.begin());
}

bool cFeatureTree::Remove(const cFeature* feature)
{
    const auto at =
        std::find_if(m_Features.begin(), m_Features.end(), [&](const CComPtr<cFeature>& f) { return f == feature; });
    if (at == m_Features.end())
        return false;
    m_Features.erase(at);
    return true;
}

void cFeatureTree::Clear()
{
    for (CComPtr<cFeature>& feature : m_Features)
        feature->Detach();
    m_Features.clear();
}
