#pragma once
// What a vertex of the finer cage takes over from the old vertices it comes from.

#include "subd/cage/csubdvertex.h"

// Sets on target each of crease, fixed and on-plane that every source has.
inline void TakeCommonFlags(cSubDVertex* target, const cSubDVertex* a, const cSubDVertex* b)
{
    if (a->IsOnSymmetryPlane() && b->IsOnSymmetryPlane())
        target->SetOnSymmetryPlane();
    if (a->IsFixed() && b->IsFixed())
        target->SetFixed();
    if (a->IsCrease() && b->IsCrease())
        target->m_crease = 1;
}
