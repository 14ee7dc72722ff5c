/*
 * Creates edges that carry OCCT curves and, on copying, adds the curve after the base has copied
 * the record.
 */
#include "occkernel/cocckernel.h"

#include "occkernel/coccedge.h"

ST_IEdge* cOccKernel::CreateEdge() { return new cOccEdge; }

ST_IEdge* cOccKernel::CopyEdge(const ST_IEdge* source, ST_IEdge* target)
{
    cSWKernel::CopyEdge(source, target);
    const auto* from = dynamic_cast<const cOccEdge*>(source);
    // An edge of another type fails its cast and gets no curve.
    if (auto* to = dynamic_cast<cOccEdge*>(target); from && to && from != to)
        to->CopyCurveFrom(*from);
    return target;
}
