#pragma once

#include <cstdint>

#include "appkernel/core/containers/crbtree.h"
#include "appkernel/core/containers/crbvertexnode.h"
#include "appkernel/core/interfaces/ibase.h"
#include "appkernel/core/interfaces/ivertexcontainer.h"
#include "appkernel/core/math/talignedbbox.h"
#include "appkernel/core/math/tmatrix34d.h"
#include "appkernel/core/records/tvertex.h"

class IPointsIterator;

// A point set: vertex records in a chunked container (records never move), a local-to-world
// placement, cached world boxes of the records that are not deleted and of the visible ones, and
// the position index that welds vertices while a file is read.
class cPointCloud : public virtual IBaseAggregate
{
public:
    static constexpr GUID ClassId = {0x0a3e93d8, 0x94c2, 0x4238, {0x90, 0xf4, 0xc3, 0x47, 0x45, 0xbb, 0x74, 0xf9}};

    cPointCloud();
    // Copies the records (flags, normals, colours and all); placement and welding state stay fresh.
    cPointCloud(const cPointCloud& other);
    cPointCloud& operator=(const cPointCloud&) = delete;
    ~cPointCloud() override;

    void* QueryInterface0(const GUID& id) override;
    const void* QueryInterface1(const GUID& id) const override;

    virtual void Reset();
    virtual void Refresh();
    virtual void Clear();
    // A new iterator over the records that are not deleted, owned by the caller (null on failure).
    virtual void CreateIterator(IPointsIterator*& out);
    virtual void FlipNormals();
    virtual void ComputeBoundingBox();
    virtual tAlignedBBox<float>& GetBoundingBoxInFrame(tAlignedBBox<float>& out, const tMatrix34d& t);
    // Rewrites positions and normals; records whose x is undefined keep their values.
    virtual void TransformVertices(const tMatrix34d& m);
    virtual void TransformAboutPoint(const tMatrix34d& m, const float pivot[3]);
    // Box of the records that are not deleted, mapped by t (the placement is not used).
    virtual tAlignedBBox<float>& ComputeBoundingBoxInFrame(tAlignedBBox<float>& out, const tMatrix34d& t);
    virtual tAlignedBBox<float>& ComputeVisibleBoundingBox(tAlignedBBox<float>& out);

    unsigned GetVertexCount() const { return m_Vertices->GetCount(); }
    tVertex<float>* GetVertex(unsigned i) { return m_Vertices->GetVertex(i); }
    const tVertex<float>* GetVertex(unsigned i) const { return m_Vertices->GetVertex(i); }
    const tVertex<float>* GetVertexConst(unsigned i) const { return m_Vertices->GetVertex(i); }
    IVertexContainer* GetVertexContainer() { return m_Vertices; }
    const IVertexContainer* GetVertexContainer() const { return m_Vertices; }

    const tAlignedBBox<float>& GetBoundingBox();
    tAlignedBBox<float> GetVisibleBoundingBox();
    bool IsBoundingBoxValid() const { return m_BoxValid != 0; }
    bool IsVisibleBoundingBoxValid() const { return m_VisibleBoxValid != 0; }
    void InvalidateBoundingBoxes() { m_BoxValid = m_VisibleBoxValid = 0; }

    const tMatrix34d& GetPlacement() const { return m_Placement; }
    void SetPlacement(const tMatrix34d& m)
    {
        m_Placement = m;
        InvalidateBoundingBoxes();
    }

    // Writes 0, 1, 2, ... into the index words.
    void IndexVertices();
    // IndexVertices and the placed box of ComputeBoundingBox in one pass over the records.
    void IndexVerticesAndComputeBoundingBox();
    void SelectAllVertices();
    void DeselectAllVertices();
    void ClearAllVertexMarks();
    void ClearVertexFlagBits(std::uint32_t bits);

    // Appends copies of the other's records (index words renumbered); false when memory runs out.
    bool Append(const cPointCloud& other);
    void Assign(const cPointCloud& other);
    // Whole-container copy (all or nothing) and take-over; the boxes come along, the placement not.
    bool CopyAssign(const cPointCloud& other);
    void MoveAssign(cPointCloud& other);

    // The record now standing for the position: a new one, or with merge the existing record it
    // was welded to (within the tolerance, inclusive; a negative tolerance never welds). Inside a
    // welding phase the position index is used, else every record is tried in index order.
    // Null only when the container cannot grow.
    tVertex<float>* AddVertex(float x, float y, float z, bool merge, float tolerance);
    tVertex<float>* AddVertex(double x, double y, double z, bool merge, float tolerance);
    tVertex<float>* AddVertex(const float* p) { return AddVertex(p[0], p[1], p[2], false, 1e-5f); }
    // Appends count records, record i at the position position(context, i, xyz) gives, in order and
    // exactly as AddVertex without welding would add them. The records are filled in parallel, so
    // position must be safe to call from several threads. False (nothing added) when the
    // container cannot grow.
    using tPositionSource = void (*)(const void* context, std::uint32_t i, float xyz[3]);
    bool AppendPositions(std::uint32_t count, tPositionSource position, const void* context);
    template <typename tPosition>
    bool AppendPositions(std::uint32_t count, const tPosition& position)
    {
        return AppendPositions(
            count, [](const void* c, std::uint32_t i, float xyz[3]) { (*static_cast<const tPosition*>(c))(i, xyz); },
            &position);
    }
    void BeginVertexMerging();
    void EndVertexMerging();
    bool IsMerging() const { return m_Merging != 0; }

protected:
    // The vertex box loops: 8 slices, filter 0 (not deleted) or 1 (visible), mapped by m unless
    // it is null.
    tAlignedBBox<float>& ComputeBox(tAlignedBBox<float>& out, const tMatrix34d* m, int filter) const;
    void ResetPositionIndex();

    std::uint8_t m_BoxValid = 0;
    std::uint8_t m_VisibleBoxValid = 0;
    tAlignedBBox<float> m_BoundingBox;
    tAlignedBBox<float> m_VisibleBoundingBox;
    std::uint8_t m_Merging = 0;
    IVertexContainer* m_Vertices = nullptr;
    cRBTree<cRBVertexNode<tVertex<float>>> m_PositionIndex;
    tMatrix34d m_Placement;

private:
    tVertex<float>* AppendNew(float x, float y, float z);
    tVertex<float>* LinearWeld(float x, float y, float z, float tolerance);
    tVertex<float>* IndexedWeld(float x, float y, float z, float tolerance);
};
