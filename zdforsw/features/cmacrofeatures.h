#pragma once
// The three macro-feature classes the host creates by ProgID whenever it needs a feature's
// behaviour: CMeshMacroFeature (scans, point clouds, cross-sections), CSubDMacroFeature (freeform
// surfaces) and C3DSketchMacroFeature (3D sketches). The objects hold nothing between calls; every
// entry works from the application, model and feature the host passes.
//
// Answers: a true or false result is a VT_I2 of -1 or 0 (not VT_BOOL); Security is a VT_I4 0. The
// result VARIANT is cleared before it is written and a null one is left alone. An edit that is
// refused returns S_FALSE, everything else S_OK. Host's user-interface thread only.

#include <cstdint>

#include "appkernel/core/math/tmatrix34d.h"
#include "platform/host/features/ifeature.h"
#include "platform/host/geometry/interfaces/ibody2.h"
#include "platform/host/geometry/interfaces/imodeler.h"
#include "subd/cage/cimagemem.h"
#include "zdforsw/common/tzdcomclass.h"

template <typename T, typename Dual, const CLSID* pclsid, UINT scriptId>
class tZDMacroFeature : public tZDComClass<T, Dual, pclsid, scriptId, ISwComFeature>
{
public:
    // No security options: the integer 0.
    HRESULT Security(IDispatch*, IDispatch*, IDispatch*, VARIANT* retval) override
    {
        if (retval)
        {
            VariantClear(retval);
            retval->vt = VT_I4;
            retval->lVal = 0;
        }
        return S_OK;
    }
};

// The host's true or false answer: VT_I2 -1 or 0.
void SetMacroFeatureAnswer(VARIANT* retval, bool value);

class CMeshMacroFeature : public tZDMacroFeature<CMeshMacroFeature, IMeshMacroFeature, &CLSID_CMeshMacroFeature, 134>
{
public:
    // Opens Edit Scan Data on the feature's mesh or point cloud, showing a hidden one first; in
    // an assembly it refuses with "Editing scan data is available only when editing the part.".
    // A feature without a scan behind it (a cross-section) answers true and changes nothing.
    HRESULT Edit(IDispatch* app, IDispatch* modelDoc, IDispatch* feature, VARIANT* retval) override;
    // Scan data has no host geometry: true, nothing built.
    HRESULT Regenerate(IDispatch* app, IDispatch* modelDoc, IDispatch* feature, VARIANT* retval) override;
};

class CSubDMacroFeature : public tZDMacroFeature<CSubDMacroFeature, ISubDMacroFeature, &CLSID_CSubDMacroFeature, 135>
{
public:
    // The running user identifiers of one rebuild: every face and every edge of the feature's
    // bodies gets its own (index, 0), faces and edges counted apart.
    struct stUserIdCounters
    {
        std::int32_t faces = 0;
        std::int32_t edges = 0;
    };

    // Opens Edit Model on the feature's freeform surface; in an assembly it refuses with "Editing
    // Freeform is available only when editing the part.".
    HRESULT Edit(IDispatch* app, IDispatch* modelDoc, IDispatch* feature, VARIANT* retval) override;
    // Every patch of the feature's freeform surface (and its mirror image on a symmetric one) as
    // a sheet, the sheets of each connected face group sewn into bodies (the unsewn sheets when
    // sewing fails), all bodies answered in group order. No freeform object: the integer 0.
    HRESULT Regenerate(IDispatch* app, IDispatch* modelDoc, IDispatch* feature, VARIANT* retval) override;

    // The sheet body of one patch record over its full knot range, its edges and then its faces
    // given the next user identifiers; empty when the host makes none.
    static CComPtr<IBody2> PatchToSurface(IModeler* modeler, IMacroFeatureData* data, const cImageMem& patch,
                                          const tMatrix34d& placement, stUserIdCounters& counters);
};

class C3DSketchMacroFeature
    : public tZDMacroFeature<C3DSketchMacroFeature, I3DSketchMacroFeature, &CLSID_C3DSketchMacroFeature, 156>
{
public:
    // Opens Edit Model only when the feature's identifier names a freeform object; no message.
    HRESULT Edit(IDispatch* app, IDispatch* modelDoc, IDispatch* feature, VARIANT* retval) override;
    // The same two cubic wire bodies for every such feature, whatever the scene holds.
    HRESULT Regenerate(IDispatch* app, IDispatch* modelDoc, IDispatch* feature, VARIANT* retval) override;
};
