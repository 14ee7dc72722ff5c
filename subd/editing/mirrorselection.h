#pragma once
// The first step of the mirror bracket for a selection: the selection bits of every selected
// mirrored element move to its twin in the primary half, which alone survives the removal of the
// mirrored half.

#include "subd/cage/stisubdelement.h"

template <typename TList>
void MoveSelectionToTwins(TList& list, bool clearMirrored)
{
    constexpr std::uint32_t bits = ST_ISubDElement::StateSelected | ST_ISubDElement::StateSecondSelection;
    for (auto& element : list)
        if (element.IsMirrored() && element.GetTwin() && element.HasState(bits))
        {
            element.GetTwin()->m_state |= element.m_state & bits;
            if (clearMirrored)
                element.ClearState(bits);
        }
}
