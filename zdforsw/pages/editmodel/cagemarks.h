#pragma once
// The selection test and the marks that the Edit Model page's snapping, deviation and symmetry
// operations put on cage elements. Each operation sets the marks it reads at its start, except
// kMarkDeviationCurrent on faces, which stays while a face's live deviation colours are current.
#include <cstdint>

#include "subd/model/stcsubdsurface.h"

namespace editmodel
{

constexpr std::uint32_t kSelectedStates = ST_ISubDElement::StateSelected | ST_ISubDElement::StateSecondSelection;
// Vertex marks: snap it (set by the callers of SnapToMesh), moved by a drag, neighbour of a moved
// vertex, held in place.
constexpr std::uint32_t kMarkSnap = 1;
constexpr std::uint32_t kMarkMoved = 2;
constexpr std::uint32_t kMarkNeighbour = 4;
constexpr std::uint32_t kMarkHeld = 32;
// Face mark: the face's live deviation colours are current.
constexpr std::uint32_t kMarkDeviationCurrent = 8;

inline bool IsCageSelected(const ST_ISubDElement& element) { return element.HasState(kSelectedStates); }

// Every face is coloured again by the next live deviation update.
inline void MarkDeviationStale(ST_CSubDSurface& surface)
{
    for (cSubDFace& face : surface.GetFaces())
        face.ClearMark(kMarkDeviationCurrent);
}

} // namespace editmodel
