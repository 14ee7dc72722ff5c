#include "appkernel/fileformatslib/3d/ptxreader.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <sys/stat.h>

#include "appkernel/core/grid/cpointimage.h"
#include "appkernel/core/interfaces/iprocprogress.h"
#include "appkernel/core/math/tmatrix34d.h"
#include "appkernel/core/math/tvector3.h"
#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/core/system/cimagememallocator.h"
#include "appkernel/fileformatslib/3d/cptxscanreader.h"
#include "appkernel/fileformatslib/3d/filepath.h"

namespace
{

constexpr float kNoMergeTolerance = 1e-5f;
constexpr double kDegreesToRadians = 0.017453292519943295;

bool IsUnmeasured(double x, double y, double z) { return x * x + y * y + z * z < FLT_EPSILON; }

tVector3d Position(const tVertex<float>& v) { return tVector3d(v.x, v.y, v.z); }

void NormaliseIfLong(tVector3d& v)
{
    const double length = v.Length();
    if (length >= DBL_EPSILON)
        v = v * (1.0 / length);
}

bool Fail(std::string* error, std::string message)
{
    if (error)
        *error = std::move(message);
    return false;
}

} // namespace

void TriangulatePointGrid(const cPointImage& grid, cMesh* mesh, double maxViewAngle, double maxEdgeLength,
                          bool swapRowsColumns, unsigned step)
{
    if (!mesh)
        return;
    const unsigned s = std::max(1u, step);
    const unsigned width = grid.GetWidth(), height = grid.GetHeight();
    const unsigned rowsPerColumn = (height + s - 1) / s;
    for (unsigned x = 0; x < width; x += s)
        for (unsigned y = 0; y < height; y += s)
        {
            const double* p = grid.GetPixel(x, y);
            mesh->AddVertex(p[0], p[1], p[2], false, kNoMergeTolerance);
        }
    auto vertexAt = [&](unsigned x, unsigned y) { return mesh->GetVertex((x / s) * rowsPerColumn + y / s); };
    for (unsigned y = 0; y + 1 < height; y += s)
        for (unsigned x = 0; x + 1 < width; x += s)
        {
            if (std::uint64_t(y) + s >= height || std::uint64_t(x) + s >= width)
                continue;
            tVertex<float>* P = vertexAt(x, y);
            tVertex<float>* Q = vertexAt(x, y + s);
            tVertex<float>* R = vertexAt(x + s, y);
            tVertex<float>* S = vertexAt(x + s, y + s);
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
        tVector3d toScanner = (p0 + p1 + p2) * (-1.0 / 3.0);
        NormaliseIfLong(toScanner);
        tVector3d normal = CrossProduct(p1 - p0, p2 - p0);
        NormaliseIfLong(normal);
        if (std::fabs(normal.Dot(toScanner)) < cosLimit)
        {
            t.flags &= ~cMeshTriangle::FlagMark;
            continue;
        }
        edgeSum += (p0 - p1).Length() + (p1 - p2).Length() + (p0 - p2).Length();
        edgeCount += 3;
    }
    const double meanEdge = edgeCount ? edgeSum / static_cast<double>(edgeCount) : 0.0;
    const double limit = maxEdgeLength > 0 ? maxEdgeLength : 2.0 * meanEdge;
    const double limitSquared = limit * limit;
    for (unsigned i = 0; i < triangleCount; ++i)
    {
        cMeshTriangle& t = *mesh->GetTriangle(i);
        const tVector3d p0 = Position(*t.corners[0]), p1 = Position(*t.corners[1]), p2 = Position(*t.corners[2]);
        if ((p0 - p1).LengthSquared() > limitSquared || (p1 - p2).LengthSquared() > limitSquared ||
            (p0 - p2).LengthSquared() > limitSquared)
            t.flags &= ~cMeshTriangle::FlagMark;
        if (t.flags & cMeshTriangle::FlagMark)
            for (tVertex<float>* corner : t.corners)
                corner->SetMarked();
    }
}

bool ReadPTXFile(const wchar_t* path, double unitScale, double maxViewAngle, double maxEdgeLength, bool swapRowsColumns,
                 unsigned step, cMesh* target, IProcProgress* progress, std::string* error)
{
    if (error)
        error->clear();
    if (!target)
        return Fail(error, "no mesh to read into");
    IProcProgress& reporter = ProgressOrNull(progress);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(OpenFile(path, "rb"), &std::fclose);
    if (!file)
        return Fail(error, "cannot be opened");
    struct stat info;
    if (!IsRegularFile(file.get()) || fstat(fileno(file.get()), &info) != 0)
        return Fail(error, "is not a regular file");

    cPTXScanReader reader(file.get(), static_cast<std::uint64_t>(info.st_size));
    for (int scan = 1; !reader.AtEnd(); ++scan)
    {
        cPTXScanReader::stScanHeader header;
        std::string problem;
        switch (reader.ReadScanHeader(scan, unitScale, header, problem))
        {
        case cPTXScanReader::eHeader::NoScan:
            if (target->GetTriangleCount() > 0)
                return true;
            return Fail(error, scan == 1 ? "no scan header" : "nothing was kept of the scans");
        case cPTXScanReader::eHeader::Failed:
            return Fail(error, problem);
        case cPTXScanReader::eHeader::Read:
            break;
        }
        const std::string where = "scan " + std::to_string(scan) + ": ";
        cPTXScanReader::ReportScan(reporter, scan);
        const unsigned w = header.width, h = header.height;
        const std::uint64_t pointCount = header.GetPointCount();
        const tMatrix34d& placement = header.placement;
        cPTXScanReader::stPoint point = header.first;

        cPointImage grid(&cImageMemAllocator::GetDefault());
        if (!grid.Allocate(w, h, 4))
            return Fail(error,
                        where + "no memory for a grid of " + std::to_string(w) + " x " + std::to_string(h) + " points");
        auto store = [&](unsigned x, unsigned y) {
            double* e = grid.GetPixel(x, y);
            e[0] = static_cast<float>(point.x * unitScale);
            e[1] = static_cast<float>(point.y * unitScale);
            e[2] = static_cast<float>(point.z * unitScale);
        };
        store(0, 0);
        for (std::uint64_t k = 1; k < pointCount; ++k)
        {
            if (!reader.ReadPoint(header.fields, point))
                return Fail(error, where + "point " + std::to_string(k + 1) + " of " + std::to_string(pointCount) +
                                       " cannot be read");
            if (swapRowsColumns)
            {
                const unsigned x = static_cast<unsigned>(k / h), y = static_cast<unsigned>(k % h);
                store(x, y);
                if (y == h - 1)
                    reporter.SetPosition(static_cast<float>(100.0f * static_cast<float>(x) / static_cast<float>(w)));
            }
            else
            {
                const unsigned x = static_cast<unsigned>(k % w), y = static_cast<unsigned>(k / w);
                store(x, y);
                if (x == w - 1)
                    reporter.SetPosition(static_cast<float>(100.0f * static_cast<float>(y) / static_cast<float>(h)));
            }
        }

        cMesh scanMesh;
        TriangulatePointGrid(grid, &scanMesh, maxViewAngle, maxEdgeLength, swapRowsColumns, step);
        grid.Free();
        const unsigned base = target->GetVertexCount();
        unsigned appended = 0;
        for (unsigned i = 0; i < scanMesh.GetVertexCount(); ++i)
        {
            tVertex<float>& v = *scanMesh.GetVertex(i);
            if ((v.flags & (tVertex<float>::FlagInvalid | tVertex<float>::FlagMark)) != tVertex<float>::FlagMark)
                continue;
            // p' = M (p, 1) in double precision.
            auto placed = [&](int r) {
                return static_cast<float>(placement.At(r, 0) * v.x + placement.At(r, 1) * v.y +
                                          placement.At(r, 2) * v.z + placement.At(r, 3));
            };
            if (!target->AddVertex(placed(0), placed(1), placed(2), false, kNoMergeTolerance))
                return Fail(error, where + "no memory for the mesh");
            v.index = base + appended++;
        }
        for (unsigned i = 0; i < scanMesh.GetTriangleCount(); ++i)
        {
            const cMeshTriangle& t = *scanMesh.GetTriangle(i);
            if (t.flags & cMeshTriangle::FlagMark)
                target->AddTriangle(t.corners[0]->index, t.corners[1]->index, t.corners[2]->index);
        }
    }
    return true;
}
