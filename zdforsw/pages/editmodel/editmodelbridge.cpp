// "Bridge Edges": two selected runs of boundary edges facing each other, of equal length and both
// open or both closed, are joined by a strip of quad faces, one per pair of edges. Two closed loops
// are paired from where they come closest. Anything else is explained in a message and changes
// nothing.
#include <cfloat>

#include "appservices/localise.h"
#include "platform/mfc/messagebox.h"
#include "zdforsw/pages/editmodel/cpmpeditmodelpage.h"
#include "zdforsw/pages/editmodel/edgechainbridge.h"

namespace
{

constexpr std::uint32_t kSelection = ST_ISubDElement::StateSelected | ST_ISubDElement::StateSecondSelection;
constexpr std::uint32_t kMarkInRun = 1;

void Tell(const wchar_t* text) { MessageBoxW(nullptr, Localise(text), Localise(L"Bridge Edges"), MB_OK); }

tVector3f Midpoint(const cSubDEdge* edge)
{
    const tVertex<float>& a = edge->m_vertex[0]->m_point;
    const tVertex<float>& b = edge->m_vertex[1]->m_point;
    return tVector3f((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f);
}

// The loop opened after its edge `at`: the edges following it round the loop, in order.
std::vector<cSubDEdge*> OpenAfter(const std::vector<cSubDEdge*>& loop, std::size_t at)
{
    std::vector<cSubDEdge*> open(loop.begin() + static_cast<std::ptrdiff_t>(at) + 1, loop.end());
    open.insert(open.end(), loop.begin(), loop.begin() + static_cast<std::ptrdiff_t>(at));
    return open;
}

// Two closed loops: the pair of edges whose midpoints lie closest (the first such pair in loop
// order) is bridged last, and both loops are paired from the edge after it.
void BridgeClosedLoops(const std::vector<cSubDEdge*>& loopA, const std::vector<cSubDEdge*>& loopB,
                       ST_CSubDSurface& surface)
{
    std::vector<tVector3f> midpointsB;
    midpointsB.reserve(loopB.size());
    for (const cSubDEdge* edge : loopB)
        midpointsB.push_back(Midpoint(edge));
    double best = FLT_MAX;
    std::size_t i1 = 0, i2 = 0;
    for (std::size_t i = 0; i < loopA.size(); ++i)
    {
        const tVector3f m = Midpoint(loopA[i]);
        for (std::size_t j = 0; j < loopB.size(); ++j)
            if (const double d = SquaredDistance(m, midpointsB[j]); d < best)
            {
                best = d;
                i1 = i;
                i2 = j;
            }
    }
    tEdgePairs pairs = PairEdgeChains(OpenAfter(loopA, i1), OpenAfter(loopB, i2));
    if (loopA[i1]->IsMirrored() == loopB[i2]->IsMirrored())
        pairs.push_back(PrimaryPair(loopA[i1], loopB[i2]));
    BridgeEdgePairs(pairs, surface);
}

} // namespace

void CPMPEditModelPage::OnBridgeEdges()
{
    ST_CSubDSurface* surface = GetSurface();
    if (!surface)
        return;
    std::vector<cSubDEdge*> allEdges;
    for (cSubDEdge& edge : surface->GetEdges())
        if (edge.HasState(kSelection) && edge.IsBoundary())
        {
            edge.ClearMark(kMarkInRun);
            allEdges.push_back(&edge);
            for (cSubDVertex* end : edge.m_vertex)
                end->ClearMark(kMarkInRun);
        }
    if (allEdges.size() < 2)
        return Tell(L"Select more than one edge.");
    std::vector<cSubDEdge*> chain1, chain2;
    surface->CollectEdgeChain(allEdges.front(), chain1, kSelection);
    for (cSubDEdge* edge : chain1)
        edge->SetMark(kMarkInRun);
    cSubDEdge* secondStart = nullptr;
    for (cSubDEdge* edge : allEdges)
        if (!edge->HasMark(kMarkInRun))
        {
            secondStart = edge;
            break;
        }
    if (!secondStart)
        return Tell(L"Only one chain is selected, nothing to do.");
    surface->CollectEdgeChain(secondStart, chain2, kSelection);
    if (chain1.size() != chain2.size())
        return Tell(L"Number of edges in each chain must be the same");
    if (allEdges.size() != chain1.size() + chain2.size())
        return Tell(L"Only one chain is selected, nothing to do.");
    const bool closed = IsEdgeChainClosed(chain1);
    if (closed != IsEdgeChainClosed(chain2))
        return Tell(L"Mismatch of selection of open and closed chain of edges");
    if (chain1.size() == 1 && !surface->CanBridgeEdges(chain1.front(), chain2.front()))
        return;
    SaveUndoState();
    if (closed)
        BridgeClosedLoops(chain1, chain2, *surface);
    else
        BridgeEdgeChains(chain1, chain2, *surface);
    RebuildSurface(surface, surface->HasSymmetryPlane(), true);
    ShowWidget(true);
    RefreshView(0);
}
