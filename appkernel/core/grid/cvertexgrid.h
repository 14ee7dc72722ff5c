#pragma once

#include <cstdint>
#include <deque>
#include <numbers>
#include <vector>

#include "appkernel/core/containers/tarray.h"
#include "appkernel/core/interfaces/itopology.h"
#include "appkernel/core/mesh/cmeshtriangle.h"
#include "appkernel/core/pointcloud/cpointcloud.h"

class IProcProgress;

// How a grid is triangulated: edge-length mode (0 no limit, 1 automatic: twice the typical edge
// length, other: maxEdgeLength as given), the view-angle filter (1 drops triangles turned away
// from the viewpoint by more than maxViewAngle radians).
struct stGridTriangulationParameters
{
    std::uint32_t edgeLengthMode = 1;
    std::uint32_t viewAngleFilter = 0;
    double maxEdgeLength = 0.0;
    double maxViewAngle = std::numbers::pi / 3.0;
};

// A point set laid out on a grid of columns x rows, as a scanner delivers it: the point of column
// c and row r is vertex r x columns + c, and every index word holds that number. Points the
// scanner did not return stay in the grid, undefined (flag 1), so indices keep their meaning.
// No triangles are stored: each query triangulates the cells it needs from the positions and
// flags, with limits on edge length and viewing angle. A point is defined when its flag 1 is
// clear; a position is undefined when its x is NaN or FLT_MAX.
class cVertexGrid : public cPointCloud, public ITopology
{
public:
    // {e707f5b7-0ee0-450d-bba7-d59d79c10d8f}
    static constexpr GUID ClassId = {0xe707f5b7, 0x0ee0, 0x450d, {0xbb, 0xa7, 0xd5, 0x9d, 0x79, 0xc1, 0x0d, 0x8f}};
    static constexpr double DefaultViewAngle = std::numbers::pi / 3.0;

    cVertexGrid();
    cVertexGrid(std::uint32_t columns, std::uint32_t rows, bool undefineAll);
    cVertexGrid(const cVertexGrid&) = delete;
    cVertexGrid& operator=(const cVertexGrid&) = delete;
    ~cVertexGrid() override;

    void* QueryInterface0(const GUID& id) override;
    const void* QueryInterface1(const GUID& id) const override;

    // cPointCloud operations
    void Reset() override { Clear(); }
    // Renumbers, recomputes the box and the edge limit of the mode, rebuilds the surface flags and
    // normals (UpdateTopology) and installs the null reporter.
    void Refresh() override;
    // Empty, with the default parameters (automatic edge length, no view filter, 60 degrees).
    void Clear() override;
    // Step 1: every record not deleted, positions mapped by the scanner frame; other steps: the
    // defined points of every step-th column and row, column by column.
    void CreateIterator(IPointsIterator*& out) override;
    // Moves the points and moves the scanner frame with them, so iterated positions stay.
    void TransformVertices(const tMatrix34d& m) override;

    // Sizes the grid (step 1); the store is resized only when the size changes, and every index
    // word is numbered. With undefineAll every point becomes undefined (x = FLT_MAX, normal 0,
    // flag 1). False, the grid unchanged, when columns x rows passes 32 bits or memory runs out.
    bool SetSize(std::uint32_t columns, std::uint32_t rows, bool undefineAll);
    // Shrinks the grid to the smallest block of whole columns and rows holding every defined
    // position. False for an empty grid, and for a grid without a defined position (emptied).
    bool Crop();

    void SetTriangulationParameters(const stGridTriangulationParameters& p, bool rebuild);
    stGridTriangulationParameters GetTriangulationParameters() const
    {
        return {m_EdgeLengthMode, m_ViewAngleFilter, m_MaxEdgeLength, m_MaxViewAngle};
    }
    // Installs the reporter (the null reporter for none) and answers the previous one.
    IProcProgress* SetProgress(IProcProgress* progress);
    IProcProgress* GetProgress() const { return m_Progress; }

    // Mean + 3 standard deviations of the distances between defined unit neighbours (left, up,
    // up-left); 0 without any. Cached until Clear.
    double ComputeTypicalEdgeLength();

    std::uint32_t GetColumns() const { return m_Columns; }
    std::uint32_t GetRows() const { return m_Rows; }
    std::uint32_t GetStep() const { return m_Step; }
    // Samples every step-th column and row (at least 1); the caller rebuilds with UpdateTopology.
    void SetStep(std::uint32_t step) { m_Step = step ? step : 1; }
    double GetMaxEdgeLength() const { return m_MaxEdgeLength; }
    const tMatrix34d& GetScannerFrame() const { return m_ScannerFrame; }
    void SetScannerFrame(const tMatrix34d& frame) { m_ScannerFrame = frame; }

    // The grid's vertices carry scan colours.
    bool HasColours() const { return m_HasColours != 0; }
    void SetHasColours(bool on) { m_HasColours = on ? 1 : 0; }

    tVertex<float>* GetGridVertex(std::uint32_t column, std::uint32_t row)
    {
        return GetVertex(row * m_Columns + column);
    }
    const tVertex<float>* GetGridVertex(std::uint32_t column, std::uint32_t row) const
    {
        return GetVertex(row * m_Columns + column);
    }
    // A copy of the grid vertex with position and normal in world coordinates (the point set's
    // placement); an unset vertex when column or row lies outside the grid.
    tVertex<float>& GetGlobalVertex(tVertex<float>& out, std::uint32_t column, std::uint32_t row) const;

    // The triangles of cell (column, row) with step s under the squared edge limit: 0, 1 or 2
    // records in out. Each record's region bytes mark (1) the edge it shares with the cell's other
    // triangle.
    unsigned TriangulateCell(std::uint32_t column, std::uint32_t row, std::uint32_t s, double limitSquared,
                             cMeshTriangle out[2]) const;
    // The triangles of the four cells around a grid point that have it as a corner.
    unsigned GetTrianglesAroundPoint(std::uint32_t column, std::uint32_t row, tArray<cMeshTriangle>& out);
    double GetSquaredEdgeLimit() const
    {
        const double limit = double(m_Step) * m_MaxEdgeLength;
        return limit * limit;
    }

    // ITopology
    unsigned GetNeighbours(unsigned vertex, unsigned char rings, tArray<tVertex<float>*>& out) override;
    unsigned GetNeighbours(tVertex<float>* vertex, unsigned char rings, tArray<tVertex<float>*>& out) override;
    unsigned GetBoundaryVertices(std::deque<tVertex<float>*>& out) override;
    unsigned GetBoundaryPolylines(std::vector<tPolyline<tVertex<float>>>& out, bool selectedOnly) override;
    unsigned CollectConnectedVertices(tVertex<float>* start, tArray<tVertex<float>*>& out,
                                      const unsigned* bit) override;
    unsigned CollectConnectedVertices(unsigned start, tArray<tVertex<float>*>& out, const unsigned* bit) override;
    unsigned MarkConnectedVertices(tVertex<float>* start, unsigned bit, bool clearFirst) override;
    unsigned MarkConnectedVertices(unsigned start, unsigned bit, bool clearFirst) override;
    double ComputeArea(const tArray<tVertex<float>*>& vertices, const double* limit) override;
    // Flags every point that no triangle uses, sums unit face normals into vertex normals and
    // recomputes the box of the surface. False for an empty grid, a (near) zero edge limit or a
    // grid without any defined point.
    bool UpdateTopology() override;
    void CreateTriIterator(ITriIterator*& out) override;
    void CreatePointIterator(IPointsIterator*& out) override { CreateIterator(out); }

private:
    // The edge limit the mode gives.
    void DeriveMaxEdgeLength();
    bool IsDefined(std::uint32_t column, std::uint32_t row) const { return !GetGridVertex(column, row)->IsInvalid(); }

    std::uint32_t m_Step = 1;
    std::uint32_t m_Columns = 0;
    std::uint32_t m_Rows = 0;
    tMatrix34d m_ScannerFrame;
    IProcProgress* m_Progress = nullptr;
    std::uint32_t m_EdgeLengthMode = 1;
    std::uint32_t m_ViewAngleFilter = 0;
    double m_MaxEdgeLength = 0.0;
    double m_MaxViewAngle = DefaultViewAngle;
    double m_TypicalEdgeLength = 0.0;
    std::uint8_t m_HasColours = 0;
};
