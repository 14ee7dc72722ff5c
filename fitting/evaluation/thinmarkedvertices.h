#pragma once
// Thinning of the sample points of the registration searches: of the vertices marked for taking
// part (flag 4 without flag 1), keep about maxPoints spread evenly over the space they fill (one
// per octree cell) and clear the mark on the others. Fewer marked vertices than maxPoints are all
// kept.

class cPointCloud;

// Answers the number of marked vertices left.
unsigned ThinMarkedVertices(cPointCloud& cloud, unsigned maxPoints);

// A vertex takes part in a registration search: marked (4) and not invalid (1).
template <typename TVertex>
bool TakesPart(const TVertex& v)
{
    return (v.flags & (TVertex::FlagMark | TVertex::FlagInvalid)) == TVertex::FlagMark;
}
