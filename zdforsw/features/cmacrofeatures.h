#pragma once
// The three macro-feature classes the host creates by ProgID for the features that stand for
// scan data, freeform surfaces and 3D sketches in its feature tree. Until a feature builds
// geometry of its own, a rebuild succeeds without a body, an edit is accepted and the feature
// asks for no security options.

#include "platform/host/features/ifeature.h"
#include "zdforsw/shell/tzdcomclass.h"

template <typename T, typename Dual, const CLSID* pclsid, UINT scriptId>
class tZDMacroFeature : public tZDComClass<T, Dual, pclsid, scriptId, ISwComFeature>
{
public:
    HRESULT Edit(IDispatch*, IDispatch*, IDispatch*, VARIANT* retval) override { return Answer(retval, VT_BOOL); }
    HRESULT Regenerate(IDispatch*, IDispatch*, IDispatch*, VARIANT* retval) override { return Answer(retval, VT_BOOL); }
    HRESULT Security(IDispatch*, IDispatch*, IDispatch*, VARIANT* retval) override { return Answer(retval, VT_I4); }

private:
    // VT_BOOL true, or VT_I4 0 (no security options).
    static HRESULT Answer(VARIANT* retval, VARTYPE vt)
    {
        if (!retval)
            return E_POINTER;
        VariantInit(retval);
        retval->vt = vt;
        if (vt == VT_BOOL)
            retval->boolVal = VARIANT_TRUE;
        else
            retval->lVal = 0;
        return S_OK;
    }
};

class CMeshMacroFeature : public tZDMacroFeature<CMeshMacroFeature, IMeshMacroFeature, &CLSID_CMeshMacroFeature, 134>
{
};

class CSubDMacroFeature : public tZDMacroFeature<CSubDMacroFeature, ISubDMacroFeature, &CLSID_CSubDMacroFeature, 135>
{
};

class C3DSketchMacroFeature
    : public tZDMacroFeature<C3DSketchMacroFeature, I3DSketchMacroFeature, &CLSID_C3DSketchMacroFeature, 156>
{
};
