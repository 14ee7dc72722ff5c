// The neighbourhood questions of a grid, answered from the grid layout and the cells' triangles
// instead of stored links.
#include <vector>

#include "appkernel/core/containers/tflagbitguard.h"
#include "appkernel/core/grid/cvertexgrid.h"
#include "appkernel/core/mesh/cedgecollection.h"

// The point can be a corner of the four cells that meet at it. Column and row should be multiples
// of the step, since the cells are laid out from the point and otherwise differ from those
// CreateTriIterator walks. The view-angle filter is not applied here.
unsigned cVertexGrid::GetTrianglesAroundPoint(std::uint32_t column, std::uint32_t row, tArray<cMeshTriangle>& out)
{
    out.RemoveAll();
    if (column >= m_Columns || row >= m_Rows)
        return 0;
    const std::int64_t s = m_Step;
    const double limit = GetSquaredEdgeLimit();
    const tVertex<float>* point = GetGridVertex(column, row);
    const std::int64_t cells[4][2] = {{column, row}, {column - s, row}, {column, row - s}, {column - s, row - s}};
    cMeshTriangle triangles[2];
    for (const auto& cell : cells)
    {
        // Signed 64-bit places let a cell left of or above the grid show up as negative; for the
        // point at column 0, row 0 only the first cell can remain.
        if (cell[0] < 0 || cell[1] < 0 || cell[0] + s >= m_Columns || cell[1] + s >= m_Rows)
            continue;
        const unsigned n =
            TriangulateCell(std::uint32_t(cell[0]), std::uint32_t(cell[1]), std::uint32_t(s), limit, triangles);
        for (unsigned i = 0; i < n; ++i)
        {
            const cMeshTriangle& t = triangles[i];
            // A cell split along the other diagonal also yields a triangle that does not touch the
            // point.
            if (t.corners[0] == point || t.corners[1] == point || t.corners[2] == point)
                out.Add(t);
        }
    }
    return out.GetCount();
}

// Neighbourhood goes by layout alone: defined points up to rings sampled columns and rows away
// count, however long the edge to them is.
unsigned cVertexGrid::GetNeighbours(unsigned vertex, unsigned char rings, tArray<tVertex<float>*>& out)
{
    out.RemoveAll();
    if (vertex >= GetVertexCount() || m_Columns == 0)
        return 0;
    // In a grid of 10 columns vertex 23 is column 3, row 2; one ring at step 1 covers columns 2 to
    // 4 and rows 1 to 3, at most 8 points.
    const std::int64_t c = vertex % m_Columns, r = vertex / m_Columns;
    const std::int64_t k = std::int64_t(rings) * m_Step;
    const std::int64_t firstColumn = c - k < 1 ? 0 : c - k, lastColumn = std::min<std::int64_t>(c + k, m_Columns - 1);
    const std::int64_t firstRow = r - k < 1 ? 0 : r - k, lastRow = std::min<std::int64_t>(r + k, m_Rows - 1);
    for (std::int64_t i = firstColumn; i <= lastColumn; i += m_Step)
        for (std::int64_t j = firstRow; j <= lastRow; j += m_Step)
        {
            if (i == c && j == r)
                continue;
            tVertex<float>* v = GetGridVertex(std::uint32_t(i), std::uint32_t(j));
            if (!v->IsInvalid())
                out.Add(v);
        }
    return out.GetCount();
}

unsigned cVertexGrid::GetNeighbours(tVertex<float>* vertex, unsigned char rings, tArray<tVertex<float>*>& out)
{
    if (!vertex || vertex->index >= GetVertexCount())
        return 0;
    const tVertex<float>& own = *GetVertex(vertex->index);
    // The index alone could come from another point set, so the stored point must also lie at the
    // same position.
    if (std::sqrt(tVertex<float>::DistanceSquared(own, *vertex)) > FLT_EPSILON)
        return 0;
    return GetNeighbours(vertex->index, rings, out);
}

// Collects rim points in two passes, first the outermost rows and columns, then the sampled points
// inside whose surrounding triangles do not close. The inside pass stays clear of the outermost
// rows and columns, so no point is listed twice. The list follows the passes, not the outline.
unsigned cVertexGrid::GetBoundaryVertices(std::deque<tVertex<float>*>& out)
{
    out.clear();
    if (m_Columns == 0 || m_Rows == 0)
        return 0;
    const std::uint32_t lastRow = m_Rows - 1, lastColumn = m_Columns - 1;
    const auto appendDefined = [&](std::uint32_t c, std::uint32_t r) {
        tVertex<float>* v = GetGridVertex(c, r);
        if (!v->IsInvalid())
            out.push_back(v);
    };
    // Border pass, corners left out; a single row or column is reported once.
    for (std::uint32_t c = 1; c + 1 < m_Columns; ++c)
    {
        appendDefined(c, 0);
        if (lastRow != 0)
            appendDefined(c, lastRow);
    }
    if (m_Rows > 2)
        for (std::uint32_t r = 1; r + 1 < m_Rows; ++r)
        {
            appendDefined(0, r);
            if (lastColumn != 0)
                appendDefined(lastColumn, r);
        }

    const std::uint64_t s = m_Step;
    const double q = GetSquaredEdgeLimit();
    const auto near = [q](const tVertex<float>* a, const tVertex<float>* b) {
        return tVertex<float>::DistanceSquared(*a, *b) <= q;
    };
    for (std::uint64_t c = s; c + s < m_Columns; c += s)
        for (std::uint64_t r = s; r + s < m_Rows; r += s)
        {
            tVertex<float>* P = GetGridVertex(std::uint32_t(c), std::uint32_t(r));
            if (P->IsInvalid())
                continue;
            const auto at = [&](std::uint64_t i, std::uint64_t j) {
                return GetGridVertex(std::uint32_t(i), std::uint32_t(j));
            };
            const tVertex<float>* L = at(c - s, r);
            const tVertex<float>* R = at(c + s, r);
            const tVertex<float>* U = at(c, r - s);
            const tVertex<float>* W = at(c, r + s);
            // The corner between neighbours a and b is closed by the triangle P, a, b or by two
            // triangles over the diagonal point. On a flat grid of unit spacing with a squared
            // limit of 4, a to b is 2 and passes.
            const auto closes = [&](const tVertex<float>* a, const tVertex<float>* b, const tVertex<float>* diagonal) {
                return near(a, b) || (near(diagonal, P) && near(diagonal, a) && near(diagonal, b));
            };
            const bool inner = !L->IsInvalid() && !R->IsInvalid() && !U->IsInvalid() && !W->IsInvalid() && near(L, P) &&
                               near(R, P) && near(U, P) && near(W, P) && closes(L, W, at(c - s, r + s)) &&
                               closes(L, U, at(c - s, r - s)) && closes(R, W, at(c + s, r + s)) &&
                               closes(R, U, at(c + s, r - s));
            if (!inner)
                out.push_back(P);
        }
    return static_cast<unsigned>(out.size());
}

// Marks the rim points, gathers edges between marked points from the triangles around them, and
// lets the edge collection chain these into lines.
unsigned cVertexGrid::GetBoundaryPolylines(std::vector<tPolyline<tVertex<float>>>& out, bool)
{
    out.clear();
    std::deque<tVertex<float>*> boundary;
    if (GetBoundaryVertices(boundary) == 0)
        return 0;
    tFlagBitGuard<tVertex<float>> bit;
    if (!bit)
        return 0;
    const std::uint32_t mark = bit.Get();
    ClearVertexFlagBits(mark);
    for (tVertex<float>* v : boundary)
        v->flags |= mark;

    cEdgeCollection edges;
    tArray<cMeshTriangle> triangles;
    for (tVertex<float>* v : boundary)
    {
        if (m_Columns == 0 || v->index >= GetVertexCount())
            continue;
        GetTrianglesAroundPoint(v->index % m_Columns, v->index / m_Columns, triangles);
        for (unsigned i = 0; i < triangles.GetCount(); ++i)
        {
            const cMeshTriangle& t = triangles[i];
            for (int k = 0; k < 3; ++k)
            {
                if (t.corners[k] != v)
                    continue;
                // Only the edge that leaves v is looked at; the triangle comes up again for its
                // other rim corners, so an edge is tried once per triangle, in the triangle's own
                // direction.
                const tVertex<float>* w = t.corners[(k + 1) % 3];
                // The diagonal inside a split cell has its byte set: for the triangle A, B, D of
                // TriangulateCell it is byte 2, the edge D to A.
                const bool shared = ((t.region >> (8 * k)) & 0xFF) != 0;
                bool reversed = false;
                for (int j = 0; j < 3; ++j)
                    reversed = reversed || (t.corners[j] == w && t.corners[(j + 1) % 3] == v);
                if ((w->flags & mark) && !shared && !reversed)
                    edges.AddEdge(v->index, w->index, 0, 255);
            }
        }
    }
    const tMatrix34d identity;
    tPolyline<tVertex<float>> polyline;
    while (edges.ExtractPolyline(*this, polyline, identity))
    {
        out.push_back(polyline);
        // The same object takes the next line, so the points and box state of the last one must go
        // first.
        polyline.vertices.clear();
        polyline.boxValid = 0;
    }
    ClearVertexFlagBits(mark);
    return static_cast<unsigned>(out.size());
}

// Flood fill over GetNeighbours with an explicit stack, since a recursion could go as deep as the
// region has points. Apart from the start, points that already carry the caller's bit are neither
// entered nor listed, so calls with one bit and different unmarked starts gather separate regions
// in turn.
unsigned cVertexGrid::CollectConnectedVertices(tVertex<float>* start, tArray<tVertex<float>*>& out, const unsigned* bit)
{
    out.RemoveAll();
    if (!start)
        return 0;
    std::uint32_t mark;
    if (bit)
        mark = *bit;
    else
    {
        tFlagBitGuard<tVertex<float>> taken;
        mark = taken.Get();
        if (!mark)
            return 0;
        ClearVertexFlagBits(mark);
    }
    if (!mark)
        return 0;
    out.Add(start);
    start->flags |= mark;
    std::vector<tVertex<float>*> stack{start};
    tArray<tVertex<float>*> neighbours;
    while (!stack.empty())
    {
        tVertex<float>* v = stack.back();
        stack.pop_back();
        GetNeighbours(v->index, 1, neighbours);
        for (unsigned i = 0; i < neighbours.GetCount(); ++i)
        {
            tVertex<float>* n = neighbours[i];
            if (n->flags & mark)
                continue;
            // Marked when pushed, not when popped, so a point enters the stack and the list once.
            n->flags |= mark;
            stack.push_back(n);
            out.Add(n);
        }
    }
    return out.GetCount();
}

unsigned cVertexGrid::CollectConnectedVertices(unsigned start, tArray<tVertex<float>*>& out, const unsigned* bit)
{
    if (start >= GetVertexCount())
        return 0;
    return CollectConnectedVertices(GetVertex(start), out, bit);
}

unsigned cVertexGrid::MarkConnectedVertices(tVertex<float>* start, unsigned bit, bool clearFirst)
{
    // Without clearing, points that already carry the bit stop the spread.
    if (clearFirst)
        ClearVertexFlagBits(bit);
    if (!start || bit == 0)
        return 0;
    unsigned visits = 0;
    std::vector<tVertex<float>*> stack{start};
    tArray<tVertex<float>*> neighbours;
    while (!stack.empty())
    {
        tVertex<float>* v = stack.back();
        stack.pop_back();
        // Points are marked when popped, so one can be pushed by several neighbours before that,
        // and the result counts pops: a start with two neighbours that also adjoin each other
        // gives 4.
        ++visits;
        v->flags |= bit;
        GetNeighbours(v, 1, neighbours);
        for (unsigned i = 0; i < neighbours.GetCount(); ++i)
            if (!(neighbours[i]->flags & bit))
                stack.push_back(neighbours[i]);
    }
    return visits;
}

unsigned cVertexGrid::MarkConnectedVertices(unsigned start, unsigned bit, bool clearFirst)
{
    // Tested first, so a start out of range leaves the bits alone even with clearFirst.
    if (start >= GetVertexCount())
        return 0;
    return MarkConnectedVertices(GetVertex(start), bit, clearFirst);
}

double cVertexGrid::ComputeArea(const tArray<tVertex<float>*>& vertices, const double* limit)
{
    if (vertices.IsEmpty() || m_Columns == 0)
        return 0.0;
    tFlagBitGuard<tVertex<float>> bit;
    if (!bit)
        return 0.0;
    const std::uint32_t mark = bit.Get();
    ClearVertexFlagBits(mark);
    for (unsigned i = 0; i < vertices.GetCount(); ++i)
        vertices[i]->flags |= mark;
    double area = 0.0;
    tArray<cMeshTriangle> triangles;
    for (unsigned i = 0; i < vertices.GetCount(); ++i)
    {
        tVertex<float>* v = vertices[i];
        if (!(v->flags & mark) || v->index >= GetVertexCount())
            continue;
        GetTrianglesAroundPoint(v->index % m_Columns, v->index / m_Columns, triangles);
        for (unsigned t = 0; t < triangles.GetCount(); ++t)
        {
            const cMeshTriangle& triangle = triangles[t];
            if ((triangle.corners[0]->flags & mark) && (triangle.corners[1]->flags & mark) &&
                (triangle.corners[2]->flags & mark))
                area += TriangleArea(*triangle.corners[0], *triangle.corners[1], *triangle.corners[2]);
        }
        // Taking the mark off a finished point keeps its triangles from being counted again from
        // their other corners, and a point listed twice is skipped the second time. With A, B, D
        // listed in that order, their triangle is added at A only.
        v->flags &= ~mark;
        // Enough to know that the limit is passed; the result is then a partial sum above it.
        if (limit && area > *limit)
            break;
    }
    // The early stop leaves marks on the points not reached.
    ClearVertexFlagBits(mark);
    return area;
}
