/*
 * Keeps scanner points in a column and row layout and derives a triangle surface from it on
 * demand. TriangulateCell decides from edge lengths which triangles a cell has; the iterator made
 * by CreateTriIterator calls it for cell after cell, and UpdateTopology runs that iterator to set
 * vertex normals, flag 1 and the surface box. The edge limit comes from DeriveMaxEdgeLength and
 * must be known before a rebuild, so Refresh derives it first. Positions are the lasting record of
 * which points exist, while flag 1 is worked out again by a rebuild.
 */
#include "appkernel/core/grid/cvertexgrid.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "appkernel/core/containers/carrayvertexcontainer.h"
#include "appkernel/core/containers/tflagbitguard.h"
#include "appkernel/core/grid/cgridpointclouditerator.h"
#include "appkernel/core/grid/cgridtriiterator.h"
#include "appkernel/core/interfaces/iprocprogress.h"
#include "appkernel/core/pointcloud/cpointclouditerator.h"

namespace
{

// Reads the position alone. Flag 1 may also be set on a point with a usable position that no
// triangle uses, so Crop and the edge statistics ask here instead of the flag.
bool IsPositionDefined(const tVertex<float>& v) { return !IsUndefinedFloat(v.x); }

// Both marks are needed: UpdateTopology clears flag 1 again on a point whose x still holds a
// usable value.
void MakeUndefined(tVertex<float>& v)
{
    v.nx = v.ny = v.nz = 0.0f;
    v.flags |= tVertex<float>::FlagInvalid;
    v.x = FLT_MAX;
}

// Squared length of an edge; DBL_MAX when an end is not defined.
double EdgeSquared(const tVertex<float>& a, const tVertex<float>& b)
{
    // DBL_MAX fails the comparison even in the mode without a limit, where the square of FLT_MAX
    // is about 1.2e77.
    if (a.IsInvalid() || b.IsInvalid())
        return DBL_MAX;
    return tVertex<float>::DistanceSquared(a, b);
}

void MakeTriangle(cMeshTriangle& t, tVertex<float>* p0, tVertex<float>* p1, tVertex<float>* p2, int markedEdge)
{
    t.Reset();
    t.corners[0] = p0;
    t.corners[1] = p1;
    t.corners[2] = p2;
    tVector3f n(TriangleNormal(*p0, *p1, *p2));
    n.Normalize();
    t.normal = n;
    // Byte k of region stands for the edge from corner k to the next, so a marked edge of 2 gives
    // 1 << 16, and -1 marks none.
    t.region = markedEdge < 0 ? 0u : (1u << (8 * markedEdge));
}

} // namespace

cVertexGrid::cVertexGrid() { Clear(); }

cVertexGrid::cVertexGrid(std::uint32_t columns, std::uint32_t rows, bool undefineAll)
{
    Clear();
    SetSize(columns, rows, undefineAll);
}

cVertexGrid::~cVertexGrid() = default;

void* cVertexGrid::QueryInterface0(const GUID& id)
{
    if (id == ClassId)
        return this;
    if (id == ITopology::ClassId)
        return static_cast<ITopology*>(this);
    if (id == IBase::ClassId)
        return static_cast<IBase*>(this);
    return cPointCloud::QueryInterface0(id);
}

const void* cVertexGrid::QueryInterface1(const GUID& id) const
{
    return const_cast<cVertexGrid*>(this)->cVertexGrid::QueryInterface0(id);
}

void cVertexGrid::Clear()
{
    topologyValid = 0;
    cPointCloud::Clear();
    m_ScannerFrame.SetIdentity();
    m_Columns = m_Rows = 0;
    m_TypicalEdgeLength = 0.0;
    m_MaxEdgeLength = 0.0;
    m_MaxViewAngle = DefaultViewAngle;
    m_Step = 1;
    m_EdgeLengthMode = 1;
    m_ViewAngleFilter = 0;
    m_HasColours = 0;
}

bool cVertexGrid::SetSize(std::uint32_t columns, std::uint32_t rows, bool undefineAll)
{
    // In 32 bits 65536 x 65536 would wrap to 0; the bound also lets the unsigned loop counters
    // below reach count.
    const std::uint64_t count = std::uint64_t(columns) * rows;
    if (count > UINT32_MAX)
        return false;
    m_Step = 1;
    if (columns != m_Columns || rows != m_Rows)
    {
        if (!m_Vertices->Resize(static_cast<unsigned>(count)))
            return false;
        for (unsigned i = 0; i < count; ++i)
            m_Vertices->GetVertex(i)->index = i;
        InvalidateBoundingBoxes();
    }
    if (undefineAll)
    {
        for (unsigned i = 0; i < count; ++i)
            MakeUndefined(*m_Vertices->GetVertex(i));
        InvalidateBoundingBoxes();
    }
    m_Columns = columns;
    m_Rows = rows;
    return true;
}

IProcProgress* cVertexGrid::SetProgress(IProcProgress* progress)
{
    IProcProgress* previous = m_Progress;
    m_Progress = progress ? progress : &cProcProgressNull::Default();
    return previous;
}

void cVertexGrid::DeriveMaxEdgeLength()
{
    // Modes other than 0 and 1 leave m_MaxEdgeLength alone, which is why
    // SetTriangulationParameters stores the given length before calling this.
    if (m_EdgeLengthMode == 1)
    {
        if (!(m_TypicalEdgeLength > FLT_EPSILON))
            m_TypicalEdgeLength = ComputeTypicalEdgeLength();
        m_MaxEdgeLength = 2.0 * m_TypicalEdgeLength;
    }
    else if (m_EdgeLengthMode == 0)
        m_MaxEdgeLength = FLT_MAX;
}

void cVertexGrid::Refresh()
{
    IndexVertices();
    m_Step = 1;
    ComputeBoundingBox();
    DeriveMaxEdgeLength();
    UpdateTopology();
    m_Progress = &cProcProgressNull::Default();
}

void cVertexGrid::SetTriangulationParameters(const stGridTriangulationParameters& p, bool rebuild)
{
    const bool changed = p.edgeLengthMode != m_EdgeLengthMode || p.viewAngleFilter != m_ViewAngleFilter ||
                         std::fabs(p.maxViewAngle - m_MaxViewAngle) > FLT_EPSILON;
    m_EdgeLengthMode = p.edgeLengthMode;
    m_ViewAngleFilter = p.viewAngleFilter;
    m_MaxViewAngle = p.maxViewAngle;
    const double previous = m_MaxEdgeLength;
    m_MaxEdgeLength = p.maxEdgeLength;
    DeriveMaxEdgeLength();
    // The derived limit is compared, not the given one: in mode 1 the given length is overwritten,
    // so changing it alone causes no rebuild.
    if (!changed && std::fabs(m_MaxEdgeLength - previous) <= FLT_EPSILON)
        return;
    if (rebuild)
        UpdateTopology();
}

// Neighbours are one column or row apart whatever the step, since GetSquaredEdgeLimit multiplies
// by the step later.
double cVertexGrid::ComputeTypicalEdgeLength()
{
    if (m_Columns < 2)
        return 0.0;
    // Two passes over the same edges (mean, then deviation) instead of a list of every length.
    const auto forEachEdge = [this](auto&& visit) {
        for (std::uint32_t r = 1; r < m_Rows; ++r)
            for (std::uint32_t c = 1; c < m_Columns; ++c)
            {
                const tVertex<float>& p = *GetGridVertex(c, r);
                if (!IsPositionDefined(p))
                    continue;
                for (const tVertex<float>* q :
                     {GetGridVertex(c - 1, r), GetGridVertex(c, r - 1), GetGridVertex(c - 1, r - 1)})
                    if (IsPositionDefined(*q))
                        visit(std::sqrt(tVertex<float>::DistanceSquared(p, *q)));
            }
    };
    double sum = 0.0;
    std::uint64_t count = 0;
    forEachEdge([&](double d) {
        sum += d;
        ++count;
    });
    if (count == 0)
        return 0.0;
    const double mean = sum / double(count);
    double deviation = 0.0;
    forEachEdge([&](double d) { deviation += (d - mean) * (d - mean); });
    // Distances 1 and 3 give mean 2 and deviation 1, hence 5.
    return mean + 3.0 * std::sqrt(deviation / double(count));
}

void cVertexGrid::TransformVertices(const tMatrix34d& m)
{
    cPointCloud::TransformVertices(m);
    tMatrix34d inverse = m;
    inverse.Invert();
    tMatrix34d frame;
    // Old frame times the inverse of m: for a rigid m, a point moved from p to m p is still mapped
    // where p was. The rotation is made orthonormal again because CreateTriIterator inverts it by
    // transposing.
    tMatrix34d::Multiply(m_ScannerFrame, frame, inverse);
    frame.Orthonormalize();
    m_ScannerFrame = frame;
}

void cVertexGrid::CreateIterator(IPointsIterator*& out)
{
    if (m_Step == 1)
        out = new (std::nothrow) cPointCloudIterator(this, &m_ScannerFrame);
    else
        out = new (std::nothrow) cGridPointCloudIterator(this);
}

void cVertexGrid::CreateTriIterator(ITriIterator*& out)
{
    const tMatrix34d& f = m_ScannerFrame;
    // The point the scanner frame maps to its origin: -R^T t.
    const tVector3d t = f.GetTranslation();
    const tVector3f viewpoint(-(f.e[0] * t.x + f.e[4] * t.y + f.e[8] * t.z),
                              -(f.e[1] * t.x + f.e[5] * t.y + f.e[9] * t.z),
                              -(f.e[2] * t.x + f.e[6] * t.y + f.e[10] * t.z));
    // 60 degrees become a cosine of 0.5; a threshold of 0 tells the iterator not to filter.
    const double threshold = m_ViewAngleFilter == 1 && m_MaxViewAngle > 0.0 ? std::cos(m_MaxViewAngle) : 0.0;
    // The limit is fixed here while the iterator reads the step from the grid as it walks, so the
    // step must not change during a walk.
    out = new (std::nothrow) cGridTriIterator(this, GetSquaredEdgeLimit(), viewpoint, threshold);
}

tVertex<float>& cVertexGrid::GetGlobalVertex(tVertex<float>& out, std::uint32_t column, std::uint32_t row) const
{
    if (column >= m_Columns || row >= m_Rows)
    {
        out = UnsetVertex3f;
        return out;
    }
    out = *GetGridVertex(column, row);
    const tVector3d p = m_Placement.TransformPoint(tVector3d(out.x, out.y, out.z));
    out.x = float(p.x);
    out.y = float(p.y);
    out.z = float(p.z);
    const tVector3d n = m_Placement.RotateVector(tVector3d(out.nx, out.ny, out.nz));
    out.nx = float(n.x);
    out.ny = float(n.y);
    out.nz = float(n.z);
    return out;
}

unsigned cVertexGrid::TriangulateCell(std::uint32_t c, std::uint32_t r, std::uint32_t s, double limitSquared,
                                      cMeshTriangle out[2]) const
{
    // A and B lie in row r, C and D in row r + s. The range is not tested here, so the caller must
    // keep c + s and r + s inside the grid.
    tVertex<float>* A = const_cast<tVertex<float>*>(GetGridVertex(c, r));
    tVertex<float>* B = const_cast<tVertex<float>*>(GetGridVertex(c + s, r));
    tVertex<float>* C = const_cast<tVertex<float>*>(GetGridVertex(c, r + s));
    tVertex<float>* D = const_cast<tVertex<float>*>(GetGridVertex(c + s, r + s));
    if (A->IsInvalid() && B->IsInvalid() && C->IsInvalid() && D->IsInvalid())
        return 0;
    const bool ab = EdgeSquared(*A, *B) <= limitSquared;
    const bool bd = EdgeSquared(*B, *D) <= limitSquared;
    const bool dc = EdgeSquared(*D, *C) <= limitSquared;
    const bool ca = EdgeSquared(*C, *A) <= limitSquared;
    const double ad2 = EdgeSquared(*A, *D), bc2 = EdgeSquared(*B, *C);
    const bool ad = ad2 <= limitSquared, bc = bc2 <= limitSquared;
    // With four good sides the cell is split along its shorter diagonal, A to D on a tie. If that
    // one is over the limit the other is too, so a unit square with a squared limit of 1.5 gives
    // nothing, its squared diagonals being 2.
    if (ab && bd && dc && ca)
    {
        if (bc2 >= ad2 && ad)
        {
            MakeTriangle(out[0], A, D, C, 0);
            MakeTriangle(out[1], A, B, D, 2);
            return 2;
        }
        if (bc)
        {
            MakeTriangle(out[0], B, C, A, 0);
            MakeTriangle(out[1], D, C, B, 1);
            return 2;
        }
        return 0;
    }
    // A corner is missing or a side is too long: the first triangle with three good edges is
    // taken, so a missing D leads to B, C, A. The corners run the same way round as in the split
    // cells above, which keeps the normals on one side.
    if (bd && dc && bc)
        MakeTriangle(out[0], D, C, B, -1);
    else if (ca && dc && ad)
        MakeTriangle(out[0], D, C, A, -1);
    else if (!ab)
        return 0;
    else if (bd && ad)
        MakeTriangle(out[0], B, D, A, -1);
    else if (ca && bc)
        MakeTriangle(out[0], B, C, A, -1);
    else
        return 0;
    return 1;
}

bool cVertexGrid::UpdateTopology()
{
    const unsigned n = GetVertexCount();
    if (n == 0 || double(m_Step) * m_MaxEdgeLength < FLT_EPSILON)
        return false;
    tFlagBitGuard<tVertex<float>> bit;
    if (!bit)
        return false;
    const std::uint32_t scratch = bit.Get();
    unsigned defined = 0;
    for (unsigned i = 0; i < n; ++i)
    {
        tVertex<float>& v = *GetVertex(i);
        v.nx = v.ny = v.nz = 0.0f;
        v.flags &= ~scratch;
        // Flag 1 is derived afresh from the position before the walk reads it, so points that an
        // earlier, tighter limit or larger step left unused can come back.
        if (IsPositionDefined(v))
        {
            v.flags &= ~tVertex<float>::FlagInvalid;
            ++defined;
        }
        else
            v.flags |= tVertex<float>::FlagInvalid;
    }
    if (defined == 0)
        return false;

    ITriIterator* iterator = nullptr;
    CreateTriIterator(iterator);
    if (!iterator)
        return false;
    for (; !iterator->IsDone(); iterator->Next())
    {
        const cMeshTriangle& t = *iterator->GetCurrent();
        for (tVertex<float>* corner : t.corners)
        {
            // Unit normals are summed, so a triangle's size gives it no extra weight. Changing
            // normals and the scratch bit does not disturb the walk, as TriangulateCell decides
            // from positions and flag 1.
            corner->nx += t.normal.x;
            corner->ny += t.normal.y;
            corner->nz += t.normal.z;
            corner->flags |= scratch;
        }
    }
    delete iterator;

    m_BoundingBox.Reset();
    for (unsigned i = 0; i < n; ++i)
    {
        tVertex<float>& v = *GetVertex(i);
        // The bit is on the corners of the walked triangles; with step 2 the points in odd columns
        // or rows are flagged unused here though their positions remain.
        if (v.flags & scratch)
        {
            tVector3d normal(v.nx, v.ny, v.nz);
            normal.Normalize();
            v.nx = float(normal.x);
            v.ny = float(normal.y);
            v.nz = float(normal.z);
            m_BoundingBox.AddPoint(v.GetPosition());
            v.flags &= ~scratch;
        }
        else
            v.flags |= tVertex<float>::FlagInvalid;
    }
    m_BoxValid = m_BoundingBox.IsValid() ? 1 : 0;
    m_VisibleBoxValid = 0;
    return true;
}

bool cVertexGrid::Crop()
{
    if (GetVertexCount() == 0 || m_Columns == 0 || m_Rows == 0)
        return false;
    std::uint32_t firstColumn = m_Columns, lastColumn = 0, firstRow = m_Rows, lastRow = 0;
    for (std::uint32_t r = 0; r < m_Rows; ++r)
        for (std::uint32_t c = 0; c < m_Columns; ++c)
            if (IsPositionDefined(*GetGridVertex(c, r)))
            {
                firstColumn = std::min(firstColumn, c);
                lastColumn = std::max(lastColumn, c);
                firstRow = std::min(firstRow, r);
                lastRow = std::max(lastRow, r);
            }
    if (firstColumn == m_Columns)
    {
        Clear();
        return false;
    }
    const std::uint32_t width = lastColumn - firstColumn + 1, height = lastRow - firstRow + 1;
    if (width == m_Columns && height == m_Rows)
        return true;
    cArrayVertexContainer block;
    // The block is no larger than the grid, so the product fits in 32 bits; if memory fails the
    // grid is still untouched.
    if (!block.Resize(width * height))
        return false;
    for (std::uint32_t r = 0; r < height; ++r)
        for (std::uint32_t c = 0; c < width; ++c)
        {
            tVertex<float>& v = *block.GetVertex(r * width + c);
            // The copy brings the old index along, so the new one is set after it. With columns 2
            // to 5 and rows 1 to 3 kept, the point at column 3, row 2 gets 1 * 4 + 1 = 5.
            v = *GetGridVertex(firstColumn + c, firstRow + r);
            v.index = r * width + c;
        }
    // m_Columns may change only after the copying, since GetGridVertex computes the old indices
    // from it.
    m_Vertices->TakeFrom(block);
    m_Columns = width;
    m_Rows = height;
    InvalidateBoundingBoxes();
    return true;
}
