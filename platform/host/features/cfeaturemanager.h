#pragma once
// The feature manager of a document: macro-feature insertion, body visibility and folders.
// It keeps its document alive; once the document is closed every call fails with E_UNEXPECTED.
#include "platform/host/core/thostobject.h"
#include "platform/host/features/ifeature.h"

class cModelDoc;

class cFeatureManager final : public tHostObject<IFeatureManager>
{
public:
    explicit cFeatureManager(cModelDoc* document);

    HRESULT InsertMacroFeature3(BSTR baseName, BSTR progId, VARIANT macroMethods, VARIANT paramNames,
                                VARIANT paramTypes, VARIANT paramValues, VARIANT dimTypes, VARIANT dimValues,
                                VARIANT editBodies, VARIANT iconFiles, long options, IDispatch** retval) override;
    HRESULT ShowBodies() override;
    HRESULT HideBodies() override;
    HRESULT InsertFeatureTreeFolder2(long folderType, IDispatch** retval) override;

private:
    CComPtr<IUnknown> m_Keep;
    cModelDoc* m_Document;
};
