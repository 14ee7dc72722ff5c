#pragma once
// The ordered features of a document, oldest first, with the host's naming rules: names are unique
// within the document without regard to case, a new feature takes its base name followed by the
// first free number from 1 ("Mesh1", "Mesh2"), and a rename is refused for an empty name, a name
// holding '@' or '/', or a name another feature has.
#include "platform/host/features/cfeature.h"

#include <string>
#include <vector>

class cFeatureTree
{
public:
    std::size_t Count() const { return m_Features.size(); }
    cFeature* At(std::size_t position) const { return m_Features[position]; }
    // Position 0 is the newest; null beyond the oldest.
    cFeature* AtReverse(long position) const;
    cFeature* Next(const cFeature* feature) const;
    cFeature* Find(const std::wstring& name) const;
    const std::vector<CComPtr<cFeature>>& All() const { return m_Features; }

    std::wstring UniqueName(const std::wstring& baseName) const;
    // Empty when the name may be given to `feature`; else why not.
    std::wstring RefusalOf(const std::wstring& name, const cFeature* feature) const;

    void Append(CComPtr<cFeature> feature) { m_Features.push_back(std::move(feature)); }
    // At that place from the oldest (the end when beyond it).
    void Insert(std::size_t position, CComPtr<cFeature> feature);
    // The place from the oldest; Count() when the tree does not hold it.
    std::size_t PositionOf(const cFeature* feature) const;
    // Removes the feature (the caller detaches it).
    bool Remove(const cFeature* feature);
    // Detaches and drops every feature.
    void Clear();

private:
    std::vector<CComPtr<cFeature>> m_Features;
};

// Names compared as the host compares them.
bool SameFeatureName(const std::wstring& a, const std::wstring& b);
