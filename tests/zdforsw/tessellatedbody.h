/*
 * Stands in for a host body by answering tessellation reads from a coordinate list held in memory.
 * The body and its faces share one constant list, and a face is no more than an index into it. A
 * reader takes the first face from the body, asks it for its triangles, then asks it for the next
 * face until a null pointer comes back with S_OK. The geometry queries that such a walk does not
 * need answer E_NOTIMPL.
 */
#pragma once
// A host body made of faces whose tessellation is given as it stands: each face answers its array
// of corner coordinates (single or double precision, or nothing at all), and the faces follow one
// another in order. The readers of host tessellation are tested and measured on it.
#include "platform/host/core/thostobject.h"
#include "platform/host/core/variantarrays.h"
#include "platform/host/geometry/interfaces/ibody2.h"

#include <memory>
#include <vector>

struct stFaceCoordinates
{
    enum eKind
    {
        Floats,
        Doubles,
        Null,
        // No branch of GetTessTriangles handles this kind, so the caller gets the VT_EMPTY that
        // VariantInit leaves, which differs from the VT_NULL of Null.
        Empty
    };
    eKind kind = Floats;
    // Corner coordinates x, y, z, nine to a triangle, held in double precision whatever the kind;
    // Null and Empty ignore them.
    std::vector<double> values;
};

class cTessellatedFace final : public tHostObject<IFace2>
{
public:
    // The index must lie within the list, since GetTessTriangles reads it unchecked.
    cTessellatedFace(std::shared_ptr<const std::vector<stFaceCoordinates>> faces, std::size_t index)
        : m_Faces(std::move(faces)), m_Index(index)
    {
    }

    HRESULT GetTessTriangles(VARIANT_BOOL, VARIANT* triangles) override
    {
        const stFaceCoordinates& face = (*m_Faces)[m_Index];
        // Sets the type without releasing earlier contents, so the caller must pass a variant that
        // owns nothing.
        VariantInit(triangles);
        if (face.kind == stFaceCoordinates::Null)
            triangles->vt = VT_NULL;
        else if (face.kind == stFaceCoordinates::Doubles)
            *triangles = MakeDoubleArray(face.values);
        else if (face.kind == stFaceCoordinates::Floats)
            *triangles = MakeFloatArray(std::vector<float>(face.values.begin(), face.values.end()));
        return S_OK;
    }
    HRESULT GetNextFace(IFace2** next) override
    {
        *next = nullptr;
        // The end of the walk is a success with a null face: in a body of 3 faces, index 2 gives 3
        // < 3, which is false.
        return m_Index + 1 < m_Faces->size() ? HandOut(MakeHostObject<cTessellatedFace>(m_Faces, m_Index + 1), next)
                                             : S_OK;
    }
    HRESULT GetSurface(IDispatch**) override { return E_NOTIMPL; }
    HRESULT GetBody(IBody2**) override { return E_NOTIMPL; }
    HRESULT GetEdges(VARIANT*) override { return E_NOTIMPL; }
    HRESULT GetArea(double*) override { return E_NOTIMPL; }
    HRESULT GetBox(VARIANT*) override { return E_NOTIMPL; }
    HRESULT GetTessNorms(VARIANT*) override { return E_NOTIMPL; }
    HRESULT GetTessTriangleCount(long*) override { return E_NOTIMPL; }
    HRESULT GetClosestPointOn(double, double, double, VARIANT*) override { return E_NOTIMPL; }

private:
    std::shared_ptr<const std::vector<stFaceCoordinates>> m_Faces;
    std::size_t m_Index;
};

class cTessellatedBody final : public tHostObject<IBody2>
{
public:
    // The list is moved in and constant from then on; faces hold a share of it, so their
    // coordinates outlive the body.
    explicit cTessellatedBody(std::vector<stFaceCoordinates> faces)
        : m_Faces(std::make_shared<const std::vector<stFaceCoordinates>>(std::move(faces)))
    {
    }

    CComPtr<IFace2> FirstFace()
    {
        // Stays null for a body without faces, so callers must test the result.
        CComPtr<IFace2> face;
        GetFirstFace(&face);
        return face;
    }

    HRESULT GetFirstFace(IFace2** face) override
    {
        *face = nullptr;
        return m_Faces->empty() ? S_OK : HandOut(MakeHostObject<cTessellatedFace>(m_Faces, 0), face);
    }
    HRESULT GetType(long* type) override
    {
        *type = swSheetBody;
        return S_OK;
    }
    HRESULT GetFaceCount(long* count) override
    {
        *count = static_cast<long>(m_Faces->size());
        return S_OK;
    }
    HRESULT GetFaces(VARIANT*) override { return E_NOTIMPL; }
    HRESULT GetEdgeCount(long*) override { return E_NOTIMPL; }
    HRESULT GetEdges(VARIANT*) override { return E_NOTIMPL; }
    HRESULT GetBodyBox(VARIANT*) override { return E_NOTIMPL; }
    HRESULT GetMassProperties(double, VARIANT*) override { return E_NOTIMPL; }
    HRESULT GetClosestPointOn(double, double, double, VARIANT*) override { return E_NOTIMPL; }
    HRESULT CreateBsplineSurface(VARIANT, VARIANT, VARIANT, VARIANT, IDispatch**) override { return E_NOTIMPL; }
    HRESULT CreateFaceFromSurface3(IDispatch*, VARIANT_BOOL, VARIANT_BOOL, VARIANT, VARIANT_BOOL*) override
    {
        return E_NOTIMPL;
    }
    HRESULT CreateBoundaryRep(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT Display3(IDispatch*, long, long, long*) override { return E_NOTIMPL; }
    HRESULT HideBody(VARIANT_BOOL) override { return E_NOTIMPL; }

private:
    std::shared_ptr<const std::vector<stFaceCoordinates>> m_Faces;
};

// A grid of n x n squares of side `step` metres, two triangles each, as one face of
// 18 n^2 coordinates: neighbouring triangles repeat their shared corners exactly.
inline stFaceCoordinates GridFace(unsigned n, double step, stFaceCoordinates::eKind kind = stFaceCoordinates::Floats)
{
    stFaceCoordinates face;
    face.kind = kind;
    // The 18ull keeps the product in 64 bits: n = 20000 needs 7.2e9 values, beyond 32 bits.
    face.values.reserve(18ull * n * n);
    for (unsigned r = 0; r < n; ++r)
        for (unsigned c = 0; c < n; ++c)
        {
            const double x0 = c * step, y0 = r * step, x1 = x0 + step, y1 = y0 + step;
            // Both triangles run counter-clockwise seen from +z and share the diagonal from (x0,
            // y0) to (x1, y1). With step 0.5, r = 0 and c = 1, the square spans x 0.5 to 1.0 and y
            // 0 to 0.5.
            face.values.insert(face.values.end(), {x0, y0, 0, x1, y0, 0, x1, y1, 0, x0, y0, 0, x1, y1, 0, x0, y1, 0});
        }
    return face;
}
