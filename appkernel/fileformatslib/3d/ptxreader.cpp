/*
 * Reads each PTX scan into a grid of points, triangulates the grid in the scanner's own
 * coordinates and appends the part worth keeping to the target mesh, placed by the scan's matrix.
 * Marks carry the selection between the steps: TriangulatePointGrid marks the triangles that pass
 * its tests and their corners, and AppendKept copies what is marked. The placement must come last,
 * because the viewing angle and unmeasured tests take the scanner to be at the origin. ReadPTXFile
 * supplies the per-scan callback that ties these steps together, and ReadPTXScans runs it.
 */
#include "appkernel/fileformatslib/3d/ptxreader.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string>

#include "appkernel/core/grid/cpointimage.h"
#include "appkernel/core/interfaces/iprocprogress.h"
#include "appkernel/core/math/tmatrix34d.h"
#include "appkernel/core/math/tvector3.h"
#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/core/system/cimagememallocator.h"
#include "appkernel/fileformatslib/3d/cptxscanreader.h"

namespace
{

constexpr float kNoMergeTolerance = 1e-5f;
constexpr double kDegreesToRadians = 0.017453292519943295;

// Compares the squared length, so a point within about 0.000345 of the origin counts as
// unmeasured. Coordinates arrive here already scaled: with a unitScale of 0.001 that radius is
// about 0.345 file units.
bool IsUnmeasured(double x, double y, double z) { return x * x + y * y + z * z < FLT_EPSILON; }

tVector3d Position(const tVertex<float>& v) { return tVector3d(v.x, v.y, v.z); }

void NormaliseIfLong(tVector3d& v)
{
    // A vector too short to give a direction is left as it is, which avoids a division by zero;
    // the normal of a collapsed triangle then gives a dot product near 0.
    const double length = v.Length();
    if (length >= DBL_EPSILON)
        v = v * (1.0 / length);
}

// Appends the marked vertices of the scan mesh, placed by p' = M (p, 1) in double precision, and
// its marked triangles to the target; false with the reason when the target runs out of memory or
// the placement puts a point beyond the range of a coordinate.
bool AppendKept(cMesh& scanMesh, const tMatrix34d& placement, cMesh& target, std::string& problem)
{
    const unsigned base = target.GetVertexCount();
    unsigned appended = 0;
    for (unsigned i = 0; i < scanMesh.GetVertexCount(); ++i)
    {
        tVertex<float>& v = *scanMesh.GetVertex(i);
        // Passes a vertex that is marked and not invalid; points without a kept triangle were
        // never marked and drop out here.
        if ((v.flags & (tVertex<float>::FlagInvalid | tVertex<float>::FlagMark)) != tVertex<float>::FlagMark)
            continue;
        auto placed = [&](int r) {
            return static_cast<float>(placement.At(r, 0) * v.x + placement.At(r, 1) * v.y + placement.At(r, 2) * v.z +
                                      placement.At(r, 3));
        };
        const float x = placed(0), y = placed(1), z = placed(2);
        if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
        {
            problem = "the placement puts points beyond the range of coordinates";
            return false;
        }
        if (!target.AddVertex(x, y, z, false, kNoMergeTolerance))
        {
            problem = "no memory for the mesh";
            return false;
        }
        // The scan vertex now remembers its number in the target, which the triangle loop below
        // reads. With 100 vertices already in the target, the third one kept gets 102. This relies
        // on AddVertex adding a new vertex on each call.
        v.index = base + appended++;
    }
    for (unsigned i = 0; i < scanMesh.GetTriangleCount(); ++i)
    {
        const cMeshTriangle& t = *scanMesh.GetTriangle(i);
        if (t.flags & cMeshTriangle::FlagMark)
            target.AddTriangle(t.corners[0]->index, t.corners[1]->index, t.corners[2]->index);
    }
    return true;
}

} // namespace

void TriangulatePointGrid(const cPointImage& grid, cMesh* mesh, double maxViewAngle, double maxEdgeLength,
                          bool swapRowsColumns, unsigned step)
{
    if (!mesh)
        return;
    const unsigned s = std::max(1u, step);
    const unsigned width = grid.GetWidth(), height = grid.GetHeight();
    // Rounded up, since row 0 is sampled too: a height of 10 with step 3 samples rows 0, 3, 6 and
    // 9, so 4 per column.
    const unsigned rowsPerColumn = (height + s - 1) / s;
    for (unsigned x = 0; x < width; x += s)
        for (unsigned y = 0; y < height; y += s)
        {
            const double* p = grid.GetPixel(x, y);
            // Unmeasured points are added as well, because vertexAt finds a vertex by its place in
            // this order; a skipped or merged one would shift all that follow.
            mesh->AddVertex(p[0], p[1], p[2], false, kNoMergeTolerance);
        }
    // Holds for a mesh that was empty on entry, with columns stored one after another: with 4 rows
    // per column and step 3, the point (6, 3) is vertex 2 * 4 + 1 = 9.
    auto vertexAt = [&](unsigned x, unsigned y) { return mesh->GetVertex((x / s) * rowsPerColumn + y / s); };
    for (unsigned y = 0; y + 1 < height; y += s)
        for (unsigned x = 0; x + 1 < width; x += s)
        {
            // Leaves out cells whose far side lies beyond the grid. The sums are made in 64 bits
            // so that a large step cannot wrap them back into range.
            if (std::uint64_t(y) + s >= height || std::uint64_t(x) + s >= width)
                continue;
            tVertex<float>* P = vertexAt(x, y);
            tVertex<float>* Q = vertexAt(x, y + s);
            tVertex<float>* R = vertexAt(x + s, y);
            tVertex<float>* S = vertexAt(x + s, y + s);
            // Both branches cut the cell along the diagonal Q-R; they differ in winding, since
            // exchanging rows and columns mirrors the grid.
            if (swapRowsColumns)
            {
                mesh->AddTriangle(P, R, Q);
                mesh->AddTriangle(Q, R, S);
            }
            else
            {
                mesh->AddTriangle(P, Q, R);
                mesh->AddTriangle(Q, S, R);
            }
        }

    const double cosLimit = std::cos(maxViewAngle * kDegreesToRadians);
    mesh->ClearAllVertexMarks();
    double edgeSum = 0;
    std::uint64_t edgeCount = 0;
    const unsigned triangleCount = mesh->GetTriangleCount();
    for (unsigned i = 0; i < triangleCount; ++i)
    {
        cMeshTriangle& t = *mesh->GetTriangle(i);
        const tVector3d p0 = Position(*t.corners[0]), p1 = Position(*t.corners[1]), p2 = Position(*t.corners[2]);
        if (IsUnmeasured(p0.x, p0.y, p0.z) || IsUnmeasured(p1.x, p1.y, p1.z) || IsUnmeasured(p2.x, p2.y, p2.z))
        {
            t.flags &= ~cMeshTriangle::FlagMark;
            continue;
        }
        t.flags |= cMeshTriangle::FlagMark;
        // The scanner is at the origin, so the direction to it is the negated centre of the
        // triangle.
        tVector3d toScanner = (p0 + p1 + p2) * (-1.0 / 3.0);
        NormaliseIfLong(toScanner);
        tVector3d normal = CrossProduct(p1 - p0, p2 - p0);
        NormaliseIfLong(normal);
        // Drops triangles seen too much edge-on. With a limit of 80 degrees cosLimit is about
        // 0.174, and a triangle whose normal is 85 degrees off the line of sight gives about
        // 0.087. The absolute value makes the winding irrelevant.
        if (std::fabs(normal.Dot(toScanner)) < cosLimit)
        {
            t.flags &= ~cMeshTriangle::FlagMark;
            continue;
        }
        edgeSum += (p0 - p1).Length() + (p1 - p2).Length() + (p0 - p2).Length();
        edgeCount += 3;
    }
    const double meanEdge = edgeCount ? edgeSum / static_cast<double>(edgeCount) : 0.0;
    // Without a positive limit from the caller, edges may be up to twice the mean of the triangles
    // that passed the first pass: a mean of 0.01 allows 0.02. The mean needs all those triangles,
    // hence the second loop.
    const double limit = maxEdgeLength > 0 ? maxEdgeLength : 2.0 * meanEdge;
    const double limitSquared = limit * limit;
    for (unsigned i = 0; i < triangleCount; ++i)
    {
        cMeshTriangle& t = *mesh->GetTriangle(i);
        const tVector3d p0 = Position(*t.corners[0]), p1 = Position(*t.corners[1]), p2 = Position(*t.corners[2]);
        if ((p0 - p1).LengthSquared() > limitSquared || (p1 - p2).LengthSquared() > limitSquared ||
            (p0 - p2).LengthSquared() > limitSquared)
            t.flags &= ~cMeshTriangle::FlagMark;
        // This pass takes marks away but never gives one back, so triangles rejected earlier stay
        // out. Corners are marked here, once the triangle's fate is final.
        if (t.flags & cMeshTriangle::FlagMark)
            for (tVertex<float>* corner : t.corners)
                corner->SetMarked();
    }
}

bool ReadPTXFile(const wchar_t* path, double unitScale, double maxViewAngle, double maxEdgeLength, bool swapRowsColumns,
                 unsigned step, cMesh* target, IProcProgress* progress, std::string* error)
{
    if (!target)
        return FailPTX(error, "no mesh to read into");
    IProcProgress& reporter = ProgressOrNull(progress);
    auto readScan = [&](cPTXScanReader& reader, const cPTXScanReader::stScanHeader& header, std::string& problem) {
        const unsigned w = header.width, h = header.height;
        cPointImage grid(&cImageMemAllocator::GetDefault());
        if (!grid.Allocate(w, h, 4))
        {
            problem = "no memory for a grid of " + std::to_string(w) + " x " + std::to_string(h) + " points";
            return false;
        }
        auto store = [&](unsigned x, unsigned y, const cPTXScanReader::stPoint& point) {
            double* e = grid.GetPixel(x, y);
            // Narrowed to float before being stored in the double grid, so the grid holds the
            // coordinates at the mesh's own precision.
            e[0] = static_cast<float>(point.x * unitScale);
            e[1] = static_cast<float>(point.y * unitScale);
            e[2] = static_cast<float>(point.z * unitScale);
        };
        store(0, 0, header.first);
        auto take = [&](std::uint64_t k, const cPTXScanReader::stPoint& point) {
            // The point number becomes a grid position, column by column when swapped and row by
            // row otherwise: in a grid 4 wide and 3 high, point 5 goes to (1, 2) or to (1, 1).
            if (swapRowsColumns)
                store(static_cast<unsigned>(k / h), static_cast<unsigned>(k % h), point);
            else
                store(static_cast<unsigned>(k % w), static_cast<unsigned>(k / w), point);
        };
        if (!reader.ReadScanPoints(header, swapRowsColumns, reporter, take, problem))
            return false;

        cMesh scanMesh;
        TriangulatePointGrid(grid, &scanMesh, maxViewAngle, maxEdgeLength, swapRowsColumns, step);
        // The mesh has its own vertices by now, so the grid's memory is released before the target
        // grows.
        grid.Free();
        return AppendKept(scanMesh, header.placement, *target, problem);
    };
    return ReadPTXScans(
        path, unitScale, reporter, [&] { return target->GetTriangleCount() > 0; }, "nothing was kept of the scans",
        readScan, error);
}
