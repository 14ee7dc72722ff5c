/*
 * Keeps, for each object id, the number of the revision shown and the revisions that can be
 * reached from it, as vertex moves or whole cages. Commit files the cage before an edit under the
 * shown number and moves on by one. Show walks from the shown revision to the wanted one and
 * replaces each entry it uses by one that leads back, so the same map serves undo and redo. The
 * shown revision itself is never in the map, since the caller's surface holds it. The two
 * functions at the end read and write the revision number in the feature's definition.
 */
#include "zdforsw/swdocument/cfreeformrevisions.h"

#include <unordered_map>
#include <utility>

#include "platform/atl/atlbase.h"
#include "subd/model/stcsubdsurface.h"

namespace
{

constexpr const wchar_t* kRevisionParameter = L"zdRevision";
// A stored revision past this (or below 0) is a damaged definition, read as 0.
constexpr long kMostRevisions = 1L << 30;
// The largest index, which no list place reaches. A null pointer gives it on both sides, so two
// absent neighbours compare as equal.
constexpr std::size_t kNone = ~std::size_t(0);

std::unique_ptr<ST_CSubDSurface> Copy(ST_CSubDSurface& surface)
{
    std::unique_ptr<ST_CSubDSurface> copy = surface.CreateEmptyLike();
    copy->CopyFrom(surface);
    return copy;
}

// Each element of a list by its place in it.
template <typename Element>
std::unordered_map<const Element*, std::size_t> Places(const tDoubleLinkList<Element>& list)
{
    std::unordered_map<const Element*, std::size_t> places;
    places.reserve(list.GetCount());
    std::size_t i = 0;
    for (const Element& element : list)
        places.emplace(&element, i++);
    return places;
}

template <typename Element>
std::size_t PlaceOf(const std::unordered_map<const Element*, std::size_t>& places, const Element* element)
{
    const auto found = places.find(element);
    return found == places.end() ? kNone : found->second;
}

bool SameFlags(const ST_ISubDElement& a, const ST_ISubDElement& b)
{
    return a.m_fixed == b.m_fixed && a.m_visible == b.m_visible && a.m_crease == b.m_crease &&
           a.m_mirrored == b.m_mirrored;
}

// The same vertices, edges and faces, joined the same way and with the same flags; only the
// vertices' places (and selections) may differ. A symmetry plane rebuilds elements, so it never is.
bool SameTopology(const ST_CSubDSurface& a, const ST_CSubDSurface& b)
{
    // Equal counts let the loops below walk both lists in step while testing only one end.
    if (a.HasSymmetryPlane() || b.HasSymmetryPlane() || a.GetMeshQuality() != b.GetMeshQuality() ||
        a.GetVertices().GetCount() != b.GetVertices().GetCount() ||
        a.GetEdges().GetCount() != b.GetEdges().GetCount() || a.GetFaces().GetCount() != b.GetFaces().GetCount())
        return false;
    // Pointers of two cages can never be equal, so joins are compared by list place. Two cages
    // with the same shape but another list order therefore count as different.
    const auto va = Places(a.GetVertices()), vb = Places(b.GetVertices());
    const auto ea = Places(a.GetEdges()), eb = Places(b.GetEdges());
    const auto fa = Places(a.GetFaces()), fb = Places(b.GetFaces());
    for (auto x = a.GetVertices().begin(), y = b.GetVertices().begin(); x != a.GetVertices().end(); ++x, ++y)
    {
        // The edge counts are compared before the loop below indexes both lists with the same k.
        if (!SameFlags(*x, *y) || x->m_symmetryFlags != y->m_symmetryFlags ||
            x->GetEdges().size() != y->GetEdges().size())
            return false;
        for (std::size_t k = 0; k < x->GetEdges().size(); ++k)
            if (PlaceOf(ea, x->GetEdges()[k]) != PlaceOf(eb, y->GetEdges()[k]))
                return false;
    }
    for (auto x = a.GetEdges().begin(), y = b.GetEdges().begin(); x != a.GetEdges().end(); ++x, ++y)
    {
        if (!SameFlags(*x, *y) || x->m_regionBorder != y->m_regionBorder)
            return false;
        for (int k = 0; k < 2; ++k)
            if (PlaceOf(va, x->m_vertex[k]) != PlaceOf(vb, y->m_vertex[k]) ||
                PlaceOf(fa, x->m_face[k]) != PlaceOf(fb, y->m_face[k]) || x->m_faceSlot[k] != y->m_faceSlot[k])
                return false;
    }
    for (auto x = a.GetFaces().begin(), y = b.GetFaces().begin(); x != a.GetFaces().end(); ++x, ++y)
    {
        if (!SameFlags(*x, *y) || x->m_region != y->m_region)
            return false;
        for (int k = 0; k < 4; ++k)
            if (PlaceOf(ea, x->m_edges[k]) != PlaceOf(eb, y->m_edges[k]) || x->m_edgeSlot[k] != y->m_edgeSlot[k] ||
                x->m_edgeReversed[k] != y->m_edgeReversed[k])
                return false;
    }
    return true;
}

// Exact comparison on purpose: the smallest shift counts as a move, and ApplyMoves accepts only
// the very place that was recorded.
bool SamePlace(const tVertex<float>& a, const tVertex<float>& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

} // namespace

cFreeformRevisions::cFreeformRevisions() = default;

cFreeformRevisions::~cFreeformRevisions() = default;

long cFreeformRevisions::Commit(const std::wstring& id, long shown, std::unique_ptr<ST_CSubDSurface> opened,
                                const ST_CSubDSurface& edited)
{
    // A new id gets an entry here with shown 0 and nothing kept.
    stObject& object = m_Objects[id];
    // Moves lead from one revision to the next: kept ones that do not end at the shown revision
    // would lead elsewhere.
    if (object.shown != shown)
        object.kept.clear();
    // Drops only the numbers above the shown one: with 1, 2, 4 and 5 kept and 3 shown, 4 and 5 go.
    object.kept.erase(object.kept.upper_bound(shown), object.kept.end());
    // Without an opened cage the number still advances but nothing is filed, and the gap stops
    // Show from walking past it.
    if (opened)
    {
        stRevision revision;
        if (SameTopology(*opened, edited))
        {
            auto before = opened->GetVertices().begin();
            std::size_t index = 0;
            for (const cSubDVertex& after : edited.GetVertices())
            {
                // An edit that moved nothing leaves a revision with neither cage nor moves. It is
                // still filed, because Show needs an entry for every step.
                if (!SamePlace(before->m_point, after.m_point))
                    revision.moves.push_back({index, before->m_point, after.m_point});
                ++before;
                ++index;
            }
        }
        else
            revision.cage = std::move(opened);
        object.kept[shown] = std::move(revision);
    }
    object.shown = shown + 1;
    return object.shown;
}

bool cFreeformRevisions::ApplyMoves(std::vector<stMovedVertex>& moves, ST_CSubDSurface& surface)
{
    std::vector<cSubDVertex*> vertices;
    vertices.reserve(surface.GetVertices().GetCount());
    for (cSubDVertex& vertex : surface.GetVertices())
        vertices.push_back(&vertex);
    // Every move is checked before the first is applied, so a mismatch cannot leave the surface
    // half changed.
    for (const stMovedVertex& move : moves)
        if (move.index >= vertices.size() || !SamePlace(vertices[move.index]->m_point, move.to))
            return false;
    for (stMovedVertex& move : moves)
    {
        // For a vertex dragged from z 0 to z 1, undo sets 0 and the swap makes the entry lead from
        // 0 back to 1.
        vertices[move.index]->m_point = move.from;
        std::swap(move.from, move.to);
    }
    return true;
}

bool cFreeformRevisions::Show(const std::wstring& id, long wanted, ST_CSubDSurface& surface)
{
    const auto found = m_Objects.find(id);
    if (found == m_Objects.end())
    {
        // The first rebuild of an object has no history to walk, so its number is only noted.
        m_Objects[id].shown = wanted;
        return false;
    }
    stObject& object = found->second;
    if (object.shown == wanted)
        return false;
    const long step = wanted < object.shown ? -1 : 1;
    // Checks the whole way before anything changes. From 5 to 2 the map must hold 4, 3 and 2; with
    // a gap, the surface and the shown number stay as they are.
    for (long revision = object.shown + step;; revision += step)
    {
        if (!object.kept.contains(revision))
            return false;
        if (revision == wanted)
            break;
    }
    bool changed = false;
    while (object.shown != wanted)
    {
        const long next = object.shown + step;
        const auto kept = object.kept.find(next);
        stRevision revision = std::move(kept->second);
        if (revision.cage)
        {
            // The current cage is copied before CopyFrom overwrites it, since the copy is the way
            // back.
            stRevision back;
            back.cage = Copy(surface);
            surface.CopyFrom(*revision.cage);
            surface.RebuildMirroredHalf();
            revision = std::move(back);
        }
        else if (!ApplyMoves(revision.moves, surface))
        {
            // ApplyMoves left the moves untouched, so they go back into their entry. Steps already
            // taken stay, and object.shown names the revision where the walk stopped.
            kept->second = std::move(revision);
            break;
        }
        object.kept.erase(kept);
        // Filed under the number just left: a step from 3 to 2 removes entry 2 and adds entry 3.
        object.kept[object.shown] = std::move(revision);
        object.shown = next;
        changed = true;
    }
    // True after at least one step, even when the walk stopped before the wanted revision.
    return changed;
}

std::size_t cFreeformRevisions::KeptMoves() const
{
    std::size_t n = 0;
    for (const auto& [id, object] : m_Objects)
        for (const auto& [number, revision] : object.kept)
            n += revision.moves.size();
    return n;
}

std::size_t cFreeformRevisions::KeptCages() const
{
    std::size_t n = 0;
    for (const auto& [id, object] : m_Objects)
        for (const auto& [number, revision] : object.kept)
            n += revision.cage ? 1 : 0;
    return n;
}

long FreeformRevisionOf(IMacroFeatureData* definition)
{
    long revision = 0;
    if (!definition || FAILED(definition->GetIntegerByName(CComBSTR(kRevisionParameter), &revision)))
        return 0;
    // An unreadable or out-of-range number ends as 0, the same as a definition that names none.
    return revision >= 0 && revision < kMostRevisions ? revision : 0;
}

void SetFreeformRevision(IMacroFeatureData* definition, long revision)
{
    if (definition)
        definition->SetIntegerByName(CComBSTR(kRevisionParameter), revision);
}
