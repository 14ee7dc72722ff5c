#pragma once
// An unstructured scan as one contiguous vector of 48-byte vertex records in the cloud's own
// frame, with the scan's own colour of every point beside it, a local-to-world placement, two
// cached world boxes (all points; visible points) and the OpenGL buffers through which the views
// draw it: all records in one vertex buffer (position at offset 0, colour bytes at offset 40,
// stride 48) and the indices of the visible points in one index buffer.
//
// Flags of the records: 1 deleted, 2 selected, 4 marked for an operation, 8 hidden; visible when
// neither 1 nor 8 is set. The colour drawn is the record's colour bytes; the scan colours
// (m_Colours, packed R in bits 0-7 up to A in 24-31) let the display colour be recomputed.
//
// Caches carry valid flags. Clear, Transform, TransformAbout, Scale and Append clear the box flags
// themselves; code that changes flags or fills the arrays directly calls InvalidateBoundingBox.
// The whole-cloud loops run in ProcessorCount ranges; one call at a time per cloud.

#include <cstdint>
#include <vector>

#include "appkernel/core/interfaces/ibase.h"
#include "appkernel/core/math/talignedbbox.h"
#include "appkernel/core/math/tmatrix34d.h"
#include "appkernel/core/records/tvertex.h"

class cVectorPointCloud : public virtual IBaseAggregate
{
public:
    // {DB8D0328-CF75-430A-88CC-299F9CEEC364}
    static constexpr GUID ClassId = {0xDB8D0328, 0xCF75, 0x430A, {0x88, 0xCC, 0x29, 0x9F, 0x9C, 0xEE, 0xC3, 0x64}};

    // The fixed colours of the normal shading, packed.
    static constexpr std::uint32_t AxisColourX = 0xFF8080D2u;
    static constexpr std::uint32_t AxisColourY = 0xFF80D280u;
    static constexpr std::uint32_t AxisColourZ = 0xFFD28080u;

    // Display colour modes of UpdateColours.
    static constexpr std::int32_t ColourModeScan = 1;
    static constexpr std::int32_t ColourModeNormals = 2;
    static constexpr std::int32_t ColourModeKeep = 3;

    cVectorPointCloud() = default;
    cVectorPointCloud(std::uint32_t count, bool hasNormals, bool hasColours);
    // Takes the source's points, colours and boxes; keeps its own placement and brightness.
    cVectorPointCloud(const cVectorPointCloud& source);
    cVectorPointCloud& operator=(const cVectorPointCloud&) = delete;
    // Deletes the GL buffers (the renderer's context must be current when there are any).
    ~cVectorPointCloud() override;

    void* QueryInterface0(const GUID& id) override;
    const void* QueryInterface1(const GUID& id) const override;

    virtual void Reset() { Clear(); }
    virtual void UpdateBoundingBox() { ComputeBoundingBox(); }
    // Empties both arrays (capacity kept) and both boxes; placement, colour and normal flags,
    // brightness and GL state stay.
    virtual void Clear();
    virtual void FlipNormals();
    // m_Box over all points under the placement; with no points only resets m_Box.
    virtual void ComputeBoundingBox();
    virtual tAlignedBBox<float>& GetTransformedBoundingBox(tAlignedBBox<float>& out, const tMatrix34d& m)
    {
        return ComputeTransformedBoundingBox(out, m);
    }
    // placement = m . placement; the records stay.
    virtual void Transform(const tMatrix34d& m);
    // m acting about the world point centre.
    virtual void TransformAbout(const tMatrix34d& m, const tVector3f& centre);
    // Scales the stored coordinates of every defined point, recomputes m_Box, stales the buffers.
    virtual void Scale(float s);
    // Box of all points under m . placement; caches nothing.
    virtual tAlignedBBox<float>& ComputeTransformedBoundingBox(tAlignedBBox<float>& out, const tMatrix34d& m);
    // Box of the visible points under the placement; sets m_bVisibleBoxValid unless the cloud is
    // empty. Does not store m_VisibleBox.
    virtual tAlignedBBox<float>& ComputeVisibleBoundingBox(tAlignedBBox<float>& out);

    void Assign(const cVectorPointCloud& source);
    void MoveFrom(cVectorPointCloud& source);

    std::uint32_t GetCount() const { return static_cast<std::uint32_t>(m_Points.size()); }
    void Reserve(std::uint32_t count);
    // Each answers the new number of points; none sets m_bHasColours or touches the boxes.
    std::uint32_t AddPoint(float x, float y, float z);
    std::uint32_t AddPoint(const tVector3f& position, const tVector3f& normal);
    std::uint32_t AddPoint(const tVector3f& position, const tVector3f& normal, std::uint8_t r, std::uint8_t g,
                           std::uint8_t b, std::uint8_t a);
    std::uint32_t AddPoint(const tVertex<float>& record, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                           std::uint8_t a);
    // Appends the other cloud's points (false, nothing changed, when it has none); colours follow
    // (missing ones as 0), normals count as unknown afterwards.
    bool Append(const cVectorPointCloud& other);
    // Replaces every point by n positions (3n floats) with their packed colours (colours may be
    // null for none); flags and boxes are the caller's.
    void SetPoints(std::uint32_t n, const float* coordinates, const std::uint32_t* colours);
    // Drops every point with flag 1 and its colour; order kept.
    void RemoveDeleted();

    const tAlignedBBox<float>& GetCachedBox();
    tAlignedBBox<float> GetBoundingBox();
    void InvalidateBoundingBox()
    {
        m_bBoxValid = 0;
        m_bVisibleBoxValid = 0;
    }

    void InvalidateGLBuffers() { m_bBuffersValid = 0; }
    // Refreshes the buffers when stale (always with force); answers whether a vertex buffer exists.
    bool EnsureGLBuffers(bool force);
    // All records into the vertex buffer, the visible indices into the index buffer, each refilled
    // in place when its size is unchanged. Marks the buffers valid whatever happened.
    void UpdateGLBuffers();
    void ReleaseGLBuffers();

    void SelectAllPoints();
    void DeselectAllPoints();
    // Clears the hidden flag of every point; the caller invalidates the boxes and buffers.
    void ShowAllPoints();
    void MarkAll();
    // On visible points flag 4 follows flag 2; other points keep their flags.
    void MarkSelected();
    void GetHiddenIndices(std::vector<std::uint32_t>& out) const;
    void GetSelectedIndices(std::vector<std::uint32_t>& out) const;
    // Record colour = palette[label mod size]; nothing when the palette is empty.
    void ColourByIndex(const std::uint32_t* palette, std::uint32_t size);
    // Recomputes the record colour of every point from the scan colours, normals or front colour
    // (by mode) and the selection colour.
    void UpdateColours(std::uint32_t front, std::uint32_t selection, std::int32_t mode);

    // The scan colours are usable: flagged and one per point.
    bool HasColourArray() const { return m_bHasColours && m_Colours.size() == m_Points.size(); }

    static std::uint32_t PackColour(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a)
    {
        return std::uint32_t(r) | std::uint32_t(g) << 8 | std::uint32_t(b) << 16 | std::uint32_t(a) << 24;
    }
    static std::uint32_t GetRecordColour(const tVertex<float>& v)
    {
        return PackColour(v.red, v.green, v.blue, v.alpha);
    }
    static void SetRecordColour(tVertex<float>& v, std::uint32_t c)
    {
        v.red = static_cast<std::uint8_t>(c);
        v.green = static_cast<std::uint8_t>(c >> 8);
        v.blue = static_cast<std::uint8_t>(c >> 16);
        v.alpha = static_cast<std::uint8_t>(c >> 24);
    }

    std::uint8_t m_bBuffersValid = 0;
    std::vector<tVertex<float>> m_Points;
    std::vector<std::uint32_t> m_Colours;
    std::uint8_t m_bHasColours = 0;
    std::uint8_t m_bHasNormals = 0;
    float m_fBrightness = 1.0f;
    std::uint32_t m_uiVertexBuffer = 0;
    std::uint32_t m_uiIndexBuffer = 0;
    std::uint32_t m_nIndexCount = 0;
    tMatrix34d m_matPlacement;
    std::uint8_t m_bBoxValid = 0;
    std::uint8_t m_bVisibleBoxValid = 0;
    tAlignedBBox<float> m_Box;
    tAlignedBBox<float> m_VisibleBox;

private:
    enum class eBoxPoints
    {
        All,
        Visible
    };
    tAlignedBBox<float> ComputeBox(const tMatrix34d& m, eBoxPoints which) const;
};
