/*
 * Puts the shared element fields back to their defaults for reuse.
 */
#include "subd/cage/stisubdelement.h"

void ST_ISubDElement::Reset()
{
    m_id = 0;
    m_weight = 1.0;
    m_fixed = 0;
    m_visible = 1;
    m_crease = 0;
    m_state = 0;
    m_marks = 0;
    m_mirrored = 0;
    // One-sided: the twin's own pointer is not cleared.
    m_twin = nullptr;
}
