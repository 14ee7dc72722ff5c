#pragma once
// Thinning a polyline in place: from each kept vertex the farthest vertex whose chord stays within
// the maximum chord length and passes all vertices in between within the height tolerance is
// found by a binary search and kept next. The search is greedy: a chord that fails in the middle
// of the range is not tried beyond it, and the last vertex is never tested as a chord end, so the
// vertex before it stays. A closed polyline (last vertex within 1e-5 of the first) keeps its
// repeated end. Kept vertices get 0 in their index word; the box is reset, the word cleared.

#include <cmath>
#include <vector>

#include "appkernel/core/math/tvector3.h"
#include "polylines/polylineoperations.h"

namespace polylinesimplification
{
template <typename TVertex>
tVector3d At(const tPolyline<TVertex>& p, size_t i)
{
    return tVector3d(p.vertices[i].GetPosition());
}

// Every vertex strictly between a and e lies within the tolerance of the chord a-e (Heron's
// formula for its height), and the chord is no longer than maxChord.
template <typename TVertex>
bool ChordAcceptable(const tPolyline<TVertex>& p, size_t a, size_t e, double heightTolerance, double maxChord)
{
    const tVector3d pa = At(p, a), pe = At(p, e);
    const double chord = (pe - pa).Length();
    if (chord > maxChord)
        return false;
    if (chord <= 1e-5)
        return true;
    for (size_t i = a + 1; i < e; ++i)
    {
        const tVector3d pi = At(p, i);
        const double d1 = (pi - pa).Length(), d2 = (pi - pe).Length();
        const double s = (d1 + d2 + chord) * 0.5;
        const double area = std::sqrt(std::fabs(s * (s - d1) * (s - d2) * (s - chord)));
        if (2.0 * area / chord > heightTolerance)
            return false;
    }
    return true;
}
} // namespace polylinesimplification

template <typename TVertex>
void Simplify(tPolyline<TVertex>& p, double heightTolerance, double maxChord)
{
    using namespace polylinesimplification;
    if (p.vertices.empty())
        return;
    size_t m = p.vertices.size();
    if (IsClosed(p, 1e-5))
        --m;
    if (m < 3)
        return;
    const size_t last = m - 1;
    // The repeated end of a closed polyline takes no part and stays.
    std::vector<bool> keep(p.vertices.size(), false);
    keep[0] = keep[last] = true;
    for (size_t i = m; i < keep.size(); ++i)
        keep[i] = true;
    for (size_t a = 0; a + 2 < m;)
    {
        size_t lo = a + 1, hi = last;
        while (hi - lo > 1)
        {
            const size_t mid = (lo + hi) / 2;
            if (ChordAcceptable(p, a, mid, heightTolerance, maxChord))
                lo = mid;
            else
                hi = mid;
        }
        keep[lo] = true;
        a = lo;
    }
    std::vector<TVertex> old;
    old.swap(p.vertices);
    for (size_t i = 0; i < old.size(); ++i)
        if (keep[i])
        {
            old[i].index = 0;
            p.vertices.push_back(old[i]);
        }
    p.box.Reset();
    p.boxValid = 0;
    p.word = 0;
}
