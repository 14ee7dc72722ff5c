/*
 * Makes edges that the caller owns and copies records between them; a null or foreign edge just
 * skips the copy.
 */
#include "sketch/kernel/cswkernel.h"

#include "sketch/kernel/sw_edge.h"

ST_IEdge* cSWKernel::CreateEdge() { return new SW_Edge; }

ST_IEdge* cSWKernel::CopyEdge(const ST_IEdge* source, ST_IEdge* target)
{
    const auto* from = dynamic_cast<const SW_Edge*>(source);
    auto* to = dynamic_cast<SW_Edge*>(target);
    if (from && to)
        to->CopyRecordFrom(*from);
    return target;
}
