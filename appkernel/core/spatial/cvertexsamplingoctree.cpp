#include "appkernel/core/spatial/cvertexsamplingoctree.h"

#include <cstdlib>
#include <new>

#include "appkernel/core/pointcloud/cpointcloud.h"

namespace
{
constexpr std::uint32_t CandidateMask = tVertex<float>::FlagMark | tVertex<float>::FlagInvalid;

bool IsCandidate(const tVertex<float>& v) { return (v.flags & CandidateMask) == tVertex<float>::FlagMark; }

// (min + max) / 2: the sum in single precision, the halving in double, rounded to single.
float Middle(float a, float b) { return static_cast<float>(static_cast<double>(a + b) * 0.5); }

void SetBox(stVertexSamplingNode& node, const tVector3f& min, const tVector3f& max)
{
    node.min = min;
    node.max = max;
    node.centre = tVector3f(Middle(min.x, max.x), Middle(min.y, max.y), Middle(min.z, max.z));
}

double SquaredDistance(const tVertex<float>& v, const tVector3f& c)
{
    const auto axis = [](float p, float q) {
        return (static_cast<double>(p) - static_cast<double>(q)) * static_cast<double>(p - q);
    };
    return axis(v.x, c.x) + axis(v.y, c.y) + axis(v.z, c.z);
}

// Ties keep the vertex added first.
void Consider(stVertexSamplingNode& node, tVertex<float>* v)
{
    const double d = SquaredDistance(*v, node.centre);
    if (d < node.nearestDistance)
    {
        node.nearestDistance = d;
        node.nearest = v;
    }
    if ((v->flags & cVertexSamplingOcTree::FlagPreferred) && d < node.nearestPreferredDistance)
    {
        node.nearestPreferredDistance = d;
        node.nearestPreferred = v;
    }
}

unsigned OctantOf(const tVertex<float>& v, const tVector3f& c)
{
    return (v.x >= c.x ? 4u : 0u) + (v.y >= c.y ? 2u : 0u) + (v.z >= c.z ? 1u : 0u);
}
} // namespace

void cVertexSamplingOcTree::Clear()
{
    for (unsigned i = 0; i < m_Nodes.GetCount(); ++i)
        m_Nodes[i] = stVertexSamplingNode();
    m_Nodes.Free();
    m_LevelCounts.clear();
    m_LevelCounts.shrink_to_fit();
}

std::uint32_t cVertexSamplingOcTree::TakeNode()
{
    const std::uint32_t index = m_Nodes.GetCount();
    stVertexSamplingNode* node = m_Nodes.At(index);
    if (!node)
        throw std::bad_alloc();
    *node = stVertexSamplingNode();
    node->index = index;
    m_Nodes.SetCount(index + 1);
    return index;
}

std::uint32_t cVertexSamplingOcTree::SampleMarkedVertices(cPointCloud* points, std::uint32_t target)
{
    if (!points)
        return 0;
    const unsigned vertexCount = points->GetVertexCount();
    std::uint32_t candidates = 0;
    tVector3f min(3.402823466e38f, 3.402823466e38f, 3.402823466e38f);
    tVector3f max(-3.402823466e38f, -3.402823466e38f, -3.402823466e38f);
    for (unsigned i = 0; i < vertexCount; ++i)
    {
        const tVertex<float>& v = *points->GetVertex(i);
        if (!IsCandidate(v))
            continue;
        ++candidates;
        min = tVector3f(std::min(min.x, v.x), std::min(min.y, v.y), std::min(min.z, v.z));
        max = tVector3f(std::max(max.x, v.x), std::max(max.y, v.y), std::max(max.z, v.z));
    }
    if (candidates <= target)
        return candidates;

    const std::uint32_t root = TakeNode();
    SetBox(m_Nodes[root], min, max);
    m_LevelCounts.push_back(1);
    for (unsigned i = 0; i < vertexCount; ++i)
    {
        tVertex<float>* v = points->GetVertex(i);
        if (!IsCandidate(*v))
            continue;
        m_Nodes[root].vertices.push_back(v);
        Consider(m_Nodes[root], v);
        v->ClearMark();
    }

    unsigned stalled = 0;
    for (;;)
    {
        m_LevelCounts.push_back(0);
        AddLevel(root, m_LevelCounts.back());
        const std::uint32_t added = m_LevelCounts.back();
        if (added > target)
            break;
        stalled = added == m_LevelCounts[m_LevelCounts.size() - 2] ? stalled + 1 : 0;
        if (stalled >= StallLimit || m_LevelCounts.size() > MaximumDepth)
            break;
    }

    const std::size_t last = m_LevelCounts.size() - 1;
    const std::uint32_t previous = m_LevelCounts[last - 1];
    const std::uint32_t current = m_LevelCounts[last];
    const long long nearPrevious = std::llabs(static_cast<long long>(previous) - target);
    const long long nearCurrent = std::llabs(static_cast<long long>(current) - target);
    const std::uint32_t chosenDepth =
        static_cast<std::uint32_t>(current <= target || nearPrevious > nearCurrent ? last : last - 1);
    for (unsigned i = 0; i < m_Nodes.GetCount(); ++i)
    {
        stVertexSamplingNode& node = m_Nodes[i];
        if (node.depth != chosenDepth)
            continue;
        if (tVertex<float>* keep = node.nearestPreferred ? node.nearestPreferred : node.nearest)
            keep->SetMarked();
    }
    return previous;
}

void cVertexSamplingOcTree::AddLevel(std::uint32_t nodeIndex, std::uint32_t& levelCount)
{
    bool hasChildren = false;
    for (std::uint32_t child : m_Nodes[nodeIndex].children)
        if (child != stVertexSamplingNode::None)
        {
            hasChildren = true;
            AddLevel(child, levelCount);
        }
    if (hasChildren)
        return;

    stVertexSamplingNode& node = m_Nodes[nodeIndex];
    if (node.parent != stVertexSamplingNode::None)
        m_Nodes[node.parent].vertices.clear();
    for (tVertex<float>* v : node.vertices)
    {
        const unsigned octant = OctantOf(*v, node.centre);
        std::uint32_t child = node.children[octant];
        if (child == stVertexSamplingNode::None)
        {
            child = TakeNode();
            stVertexSamplingNode& parent = m_Nodes[nodeIndex];
            stVertexSamplingNode& made = m_Nodes[child];
            parent.children[octant] = child;
            made.depth = parent.depth + 1;
            made.parent = nodeIndex;
            const tVector3f lo((octant & 4) ? parent.centre.x : parent.min.x,
                               (octant & 2) ? parent.centre.y : parent.min.y,
                               (octant & 1) ? parent.centre.z : parent.min.z);
            const tVector3f hi((octant & 4) ? parent.max.x : parent.centre.x,
                               (octant & 2) ? parent.max.y : parent.centre.y,
                               (octant & 1) ? parent.max.z : parent.centre.z);
            SetBox(made, lo, hi);
            ++levelCount;
        }
        m_Nodes[child].vertices.push_back(v);
        Consider(m_Nodes[child], v);
    }
}
