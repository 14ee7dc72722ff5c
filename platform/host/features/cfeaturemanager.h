#pragma once
// The feature manager of a document: macro-feature insertion, body visibility and folders.
// It keeps its document alive; once the document is closed every call fails with E_UNEXPECTED.
#include "platform/host/core/thostobject.h"
#include "platform/host/features/ifeature.h"

class iDocumentGeometry;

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
    HRESULT InsertRefPlane(long firstConstraint, double firstValue, long secondConstraint, double secondValue,
                           long thirdConstraint, double thirdValue, IDispatch** retval) override;
    HRESULT FeatureRevolve2(VARIANT_BOOL singleDirection, VARIANT_BOOL isSolid, VARIANT_BOOL isThin, VARIANT_BOOL isCut,
                            VARIANT_BOOL reverseDirection, VARIANT_BOOL bothDirectionUpToSameEntity,
                            long direction1Type, long direction2Type, double angle1, double angle2,
                            VARIANT_BOOL offsetReverse1, VARIANT_BOOL offsetReverse2, double offsetDistance1,
                            double offsetDistance2, long thinType, double thinThickness1, double thinThickness2,
                            VARIANT_BOOL merge, VARIANT_BOOL useFeatureScope, VARIANT_BOOL useAutoSelect,
                            IDispatch** retval) override;
    HRESULT InsertReferencePoint(long type, long option, double distance, long count, VARIANT* retval) override;

private:
    // The document's geometry side; null (with the reason in hr) for a closed document or one
    // without geometry.
    iDocumentGeometry* Geometry(HRESULT& hr) const;

    CComPtr<IUnknown> m_Keep;
    cModelDoc* m_Document;
};
