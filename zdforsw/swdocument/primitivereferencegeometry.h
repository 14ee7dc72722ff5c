#pragma once
// Host reference geometry for fitted solids of revolution, one builder per kind. Each pins the
// primitive down in the target part: two reference planes through a cylinder's or cone's axis
// (three perpendicular planes through a sphere's centre), the reference axis where the first two
// meet and, for a sphere, a reference point at its centre. On request it draws the half profile
// on the first plane and revolves it into a surface (createSurface) or a solid (createSolid), and
// with a folder name it groups the reference geometry in a feature-tree folder of that name. At the
// end the planes it made (for a sphere also the axis) are hidden and stay selected.
//
// The shapes are in the active document's coordinates; inside an assembly they are brought into
// the part edited in context by its component's placement. Planes that already existed (a standard
// plane the shape lies on) are used but neither foldered nor hidden: they are the user's.
//
// False when there is no target part (nothing changed) or a reference plane cannot be had (what
// was made before stays); true when the builder ran to its end. The user's sketch-snapping
// preference is as it was. Runs on the host's user-interface thread; shows no message.

#include <string>

#include "platform/atl/atlbase.h"
#include "platform/host/application/isldworks.h"

class ST_CCylinder;
class ST_CCone;
class ST_CSphere;

bool CreateHostCylinderReferences(const ST_CCylinder& shape, bool createSurface, bool createSolid,
                                  std::wstring folderName, CComPtr<ISldWorks> application);
bool CreateHostConeReferences(const ST_CCone& shape, bool createSurface, bool createSolid, std::wstring folderName,
                              CComPtr<ISldWorks> application);
bool CreateHostSphereReferences(const ST_CSphere& shape, bool createSurface, bool createSolid, std::wstring folderName,
                                CComPtr<ISldWorks> application);
