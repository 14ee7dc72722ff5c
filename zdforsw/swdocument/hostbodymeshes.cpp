// The readers of host tessellation into meshes.
#include "zdforsw/swdocument/hostbodymeshes.h"

#include <cstddef>

namespace
{

// Swapping the last two corners turns a triangle's winding round, and with it the side its normal
// points to, while the three positions stay the same.
enum class eCornerOrder
{
    AsRead,  // 1, 2, 3
    Reversed // 1, 3, 2
};

struct stReadOptions
{
    float weldTolerance;
    float scale;
    const tMatrix34d* placement; // null: points are only scaled
    eCornerOrder order;
};

// The face's coordinates as (data, count, double precision); count 0 for a face without an
// answer, with an answer of another shape, or with an empty array.
struct stCoordinates
{
    const void* data = nullptr;
    std::size_t count = 0;
    bool doubles = false;
};

// Only borrows: data points into the VARIANT's own array, so the VARIANT has to stay alive and
// unchanged while the result is read. The element size is checked against the type because the
// reader steps through the memory as plain floats or doubles.
stCoordinates CoordinatesOf(const VARIANT& value)
{
    stCoordinates out;
    if (value.vt != (VT_ARRAY | VT_R4) && value.vt != (VT_ARRAY | VT_R8))
        return out;
    const SAFEARRAY* array = value.parray;
    const bool doubles = value.vt == (VT_ARRAY | VT_R8);
    if (!array || array->cDims != 1 || !array->pvData || array->cbElements != (doubles ? 8u : 4u))
        return out;
    out.data = array->pvData;
    out.count = array->rgsabound[0].cElements;
    out.doubles = doubles;
    return out;
}

class cFaceReader
{
public:
    cFaceReader(cMesh& mesh, const stReadOptions& options) : m_Mesh(mesh), m_Options(options) {}

    void Read(IFace2* face)
    {
        CComVariant triangles;
        if (FAILED(face->GetTessTriangles(VARIANT_TRUE, &triangles)))
            return;
        const stCoordinates coordinates = CoordinatesOf(triangles);
        if (coordinates.doubles)
            ReadCorners(static_cast<const double*>(coordinates.data), coordinates.count);
        else
            ReadCorners(static_cast<const float*>(coordinates.data), coordinates.count);
    }

private:
    // Corners collect in three slots, and a triangle is added each time the slot wraps to 0. With
    // 20 values i runs 0, 3, up to 15, giving six corners and two triangles; the last two values
    // are not read. Testing i + 3 against count, rather than subtracting from it, keeps a count
    // below 3 from wrapping round.
    template <typename tValue>
    void ReadCorners(const tValue* values, std::size_t count)
    {
        tVertex<float>* corners[3] = {};
        unsigned slot = 0;
        for (std::size_t i = 0; i + 3 <= count; i += 3)
        {
            corners[slot] = AddCorner(static_cast<float>(values[i]), static_cast<float>(values[i + 1]),
                                      static_cast<float>(values[i + 2]));
            slot = (slot + 1) % 3;
            if (slot != 0)
                continue;
            if (m_Options.order == eCornerOrder::AsRead)
                m_Mesh.AddTriangle(corners[0], corners[1], corners[2]);
            else
                m_Mesh.AddTriangle(corners[0], corners[2], corners[1]);
        }
    }

    tVertex<float>* AddCorner(float x, float y, float z)
    {
        // Scaling comes before the placement, so the placement's translation has to be in the
        // scaled unit, and the weld tolerance applies in that unit too.
        tVector3f p(x * m_Options.scale, y * m_Options.scale, z * m_Options.scale);
        if (m_Options.placement)
            p = m_Options.placement->TransformPoint(p);
        const bool weld = m_Options.weldTolerance > 0.0f;
        return m_Mesh.AddVertex(p.x, p.y, p.z, weld, m_Options.weldTolerance);
    }

    cMesh& m_Mesh;
    // A reference, so the options must outlive the reader; the brace-built temporaries of the
    // entry functions last until ReadFaceChain returns.
    const stReadOptions& m_Options;
};

void ReadFaceChain(CComPtr<IFace2> face, cMesh& mesh, const stReadOptions& options)
{
    cFaceReader reader(mesh, options);
    while (face)
    {
        reader.Read(face);
        // Starts empty on each pass, so a call that gives no further face ends the loop.
        CComPtr<IFace2> next;
        face->GetNextFace(&next);
        face = next;
    }
}

CComPtr<IFace2> FirstFaceOf(IBody2* body)
{
    CComPtr<IFace2> face;
    if (body)
        body->GetFirstFace(&face);
    return face;
}

} // namespace

void AddBodyTessellationToMesh(CComPtr<IBody2> body, cMesh& mesh, float weldTolerance, float scale)
{
    ReadFaceChain(FirstFaceOf(body), mesh, {weldTolerance, scale, nullptr, eCornerOrder::AsRead});
}

void AddBodyFacesToMesh(CComPtr<IBody2> body, const tMatrix34d& placement, cMesh& mesh, float weldTolerance,
                        float scale)
{
    ReadFaceChain(FirstFaceOf(body), mesh, {weldTolerance, scale, &placement, eCornerOrder::Reversed});
}

void AddFaceChainToMesh(CComPtr<IFace2> face, cMesh& mesh, float weldTolerance, float scale)
{
    ReadFaceChain(face, mesh, {weldTolerance, scale, nullptr, eCornerOrder::Reversed});
}

void FinishMillimetreMesh(cMesh& mesh)
{
    mesh.FinishMesh(true);
    mesh.Scale(0.001f);
}
