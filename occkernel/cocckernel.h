#pragma once
// The CAD kernel of the host: the system's kernel with edges that carry their OCCT curves
// (cOccEdge), so that curves get points, tangents, distances and spline data from real geometry.
// The application installs it with SetCADKernel when it runs inside this host.
#include "sketch/kernel/cswkernel.h"

class cOccKernel final : public cSWKernel
{
public:
    ST_IEdge* CreateEdge() override;
    // The record as the system's kernel copies it, and the curve when both edges are this kernel's.
    ST_IEdge* CopyEdge(const ST_IEdge* source, ST_IEdge* target) override;
};
