#pragma once
// Planes the system computes (fitted planes, section planes) as reference planes of the host part.
// What the part has is preferred: a plane lying on the host plane the user picked, or on one of
// the part's three standard planes, is that plane; one parallel to such a plane but apart from it
// becomes an offset plane from it; any other is made through three points. The caller gets the
// plane's name, whether an existing plane was reused, and the transform from model coordinates
// into the plane's sketch frame, and the plane is left selected.
//
// The part's standard planes are its first three "RefPlane" features, in tree order: front (its
// axis Z, its frame's Y (0, 1, 0)), top (Y; (0, 0, -1)) and right (X; (0, 1, 0)). A plane is
// parallel to a direction when |n x a|^2 < DBL_EPSILON, and lies on the plane it is parallel to
// when its offset from it is at most FLT_EPSILON metres.
//
// Runs on the host's user-interface thread inside the caller's command; shows no message and keeps
// no state between calls.

#include <cstdint>
#include <string>

#include "appkernel/core/math/cplane.h"
#include "appkernel/core/math/tmatrix34d.h"
#include "platform/atl/atlbase.h"
#include "platform/host/application/isldworks.h"
#include "platform/host/documents/imodeldoc.h"

class ST_CPlane;

// A host plane chosen by the user to which new planes are referred. A cleared record holds none.
struct stHostPlaneRef
{
    std::uint8_t valid = 0;
    // The plane feature's name, without component qualification.
    CComBSTR name;
    tVector3d normal;
    tVector3d point;
};

// Finds or makes the part's reference plane for `plane` (part coordinates). componentName is the
// select-by-ID string of the component edited in context (empty in a part); new planes are named
// baseName (or what the host makes of it). Answers 1 on success with RefPlaneName (a reused
// plane's selection name, qualified; a new plane's name as the host gave it, not qualified),
// bIsSystemPlane and matLocal (model to the plane's sketch frame); 0 without a document, or when
// the host made no plane or no feature for it (outputs then as far as they were written).
int GetOrCreateHostRefPlane(CComPtr<ISldWorks> application, CComPtr<IModelDoc2> document, CComPtr<IPartDoc> targetPart,
                            const std::wstring& componentName, const cPlane& plane, const std::wstring& baseName,
                            std::wstring& RefPlaneName, bool& bIsSystemPlane, tMatrix34d& matLocal,
                            const stHostPlaneRef* reference);

// The host plane for a plane shape in the active document's target part, and with makeSurface a
// planar surface over its rectangle (a full width and height to each side of its origin), named
// Localise("SurfacePlane"). The shape is in the coordinates of the active document: inside an
// assembly it is brought into the edited part by the component's placement. True exactly when the
// plane was found or made; the surface steps leave the selection empty and restore the user's
// sketch-snapping preference.
bool CreateHostReferencePlane(const ST_CPlane& shape, bool makeSurface, const std::wstring& baseName,
                              CComPtr<ISldWorks> application, const stHostPlaneRef* reference);

// The plane moved from the active document's coordinates into the part shown at placement.
cPlane MapPlaneIntoPart(const cPlane& plane, const tMatrix34d& placement);
