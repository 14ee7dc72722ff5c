#pragma once
// A rectangular block of cage faces whose limit patches are joined into one bicubic B-spline
// surface, the surface the host side turns into one host surface. The face grid is W x H: element
// (x, y) is face x of column y; every face's m_patchCorner is the corner that is the origin of its
// block, the grid's y axis runs along the surface's U direction and x along V. Patches live in the
// surface's patch list and are recycled by it: a reused patch keeps its memory (and its old data
// until the layout overwrites it).

#include <cstdint>
#include <memory>
#include <vector>

#include "subd/cage/cimagemem.h"
#include "subd/cage/isubdfacedisplay.h"

class cSubDFace;

class cSubDPatch
{
public:
    cSubDPatch() = default;
    cSubDPatch(const cSubDPatch&) = delete;
    cSubDPatch& operator=(const cSubDPatch&) = delete;
    virtual ~cSubDPatch();

    // Zeroes the face grid's cells and drops the display object; the grid keeps its shape.
    void Reset();
    // Shapes the face grid W x H. The memory is kept when the cell count is unchanged, otherwise
    // replaced (none for an empty grid). The cells are not cleared.
    void AllocateFaceGrid(std::uint32_t width, std::uint32_t height);
    void FreeFaceGrid();

    std::uint32_t GetWidth() const { return m_gridWidth; }
    std::uint32_t GetHeight() const { return m_gridHeight; }
    cSubDFace*& FaceAt(std::uint32_t x, std::uint32_t y) { return m_faceGrid[std::size_t(y) * m_gridWidth + x]; }
    cSubDFace* FaceAt(std::uint32_t x, std::uint32_t y) const { return m_faceGrid[std::size_t(y) * m_gridWidth + x]; }
    cSubDFace* const* GetFaceData() const { return m_faceGrid.empty() ? nullptr : m_faceGrid.data(); }

    // Joins the faces' 8 x 8 limit nets into m_surface: one face is copied as it is; a block is
    // stitched (shared columns and rows written once, every coordinate through single precision,
    // knots from StitchedKnots) and then given the join mode. False, with m_surface emptied, when
    // the grid is empty or a face's net is not 8 x 8.
    bool AssembleSurface(std::int32_t joinMode);
    // Mode 0 copies the stitched record; 1 turns the triple knots at the joins into double knots
    // (dropping the shared column or row); 2 into single knots (the column or row before the join
    // becomes the mean of the extrapolations across it, the two after it go). Any other mode
    // leaves the target as it was.
    static void ApplyJoinMode(std::int32_t joinMode, const cImageMem& stitched, cImageMem& target);
    // The knot vector of n points: four zeros, then double inner knots and triple joins as the
    // blocks of 8 x 8 nets need, then four times the last value; n + 4 values when n - 4 is one of
    // 0, 4, 7, 11, 14, ...
    static std::vector<double> StitchedKnots(std::uint32_t n);

    // Greedy growth of the block from its seed (whose m_region and m_patchCorner are set): a row
    // along y, then columns along x, stopped at boundaries, creases, extraordinary vertices, the
    // symmetry plane and faces already taken; a block that wraps round or runs into itself keeps
    // its first half. With singleFace the block is the seed alone. The grid's faces get the seed's
    // region; the others collected go back to -1.
    void GrowFromSeed(cSubDFace* seed, bool singleFace);
    // The block of a region from a corner seed: steps cross anything but region borders, rows and
    // columns stop on returning to their start and at 50 faces; columns shorter than the first
    // cut the block to their length. Reads and writes no region.
    void CollectRegionFaces(cSubDFace* seed);

    std::unique_ptr<ISubDFaceDisplay> m_displayObject;
    cImageMem m_surface;

private:
    std::uint32_t m_gridWidth = 0;
    std::uint32_t m_gridHeight = 0;
    std::vector<cSubDFace*> m_faceGrid;
};
