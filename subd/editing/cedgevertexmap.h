#pragma once
// The corners a ring split pulls away from its new loop: a map from an edge (leading away from
// the loop) to the vertex at its loop-side end. Assigning an edge again replaces its vertex;
// entries are visited in the order their edges were first assigned, so the pull does not depend
// on where elements happen to lie in memory.

#include <unordered_map>
#include <utility>
#include <vector>

class cSubDEdge;
class cSubDVertex;

class cEdgeVertexMap
{
public:
    void Assign(cSubDEdge* edge, cSubDVertex* vertex)
    {
        auto [it, inserted] = m_index.try_emplace(edge, m_entries.size());
        if (inserted)
            m_entries.emplace_back(edge, vertex);
        else
            m_entries[it->second].second = vertex;
    }
    const std::vector<std::pair<cSubDEdge*, cSubDVertex*>>& Entries() const { return m_entries; }

private:
    std::unordered_map<const cSubDEdge*, std::size_t> m_index;
    std::vector<std::pair<cSubDEdge*, cSubDVertex*>> m_entries;
};
