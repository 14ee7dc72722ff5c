#pragma once
// The display object of a tessellated patch of a scene surface: a display mesh with a second
// mesh that holds the patch's tessellation grid, and a polyline collection.

#include "appkernel/core/records/tpolyline.h"
#include "appkernel/core/records/tpolylinecollection.h"
#include "subd/cage/isubdfacedisplay.h"
#include "subd/display/csubdmesh.h"

class ZD_SubDMesh : public cSubDMesh, public ISubDFaceDisplay
{
public:
    cSubDMesh& GetGridMesh() { return m_gridMesh; }
    const cSubDMesh& GetGridMesh() const { return m_gridMesh; }

    tPolylineCollection<tPolyline<tVertex<float>>> m_polylines;

private:
    cSubDMesh m_gridMesh;
};
