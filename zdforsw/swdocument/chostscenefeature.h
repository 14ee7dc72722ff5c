#pragma once
// A host feature as the scene keeps it in its feature table: the scene reads the feature's string
// parameters (its "zdID" above all) through it, and the add-in gets the host feature back.

#include "platform/atl/atlbase.h"
#include "platform/host/features/ifeature.h"
#include "sceneobjects/document/iscenefeature.h"

class cHostSceneFeature : public ISceneFeature
{
public:
    explicit cHostSceneFeature(IFeature* feature) : m_iFeature(feature) {}

    // The macro feature's string parameter of that name; empty for any other feature.
    std::wstring GetStringParameter(const wchar_t* name) const override;
    IFeature* GetHostFeature() const { return m_iFeature; }
    // The host feature behind a table entry; empty for an entry that stands for none.
    static CComPtr<IFeature> HostFeatureOf(const tSceneFeaturePtr& feature);

private:
    CComPtr<IFeature> m_iFeature;
};
