// New mesh objects of the document made from host geometry: the displayed facets of a mesh body
// selected in the feature tree, and the tessellation of a body or of a chain of faces. Meshes are
// built in millimetres and scaled back to metres once complete.
#include <memory>
#include <vector>

#include "appkernel/core/interfaces/iprocprogress.h"
#include "appkernel/core/system/processorcount.h"
#include "appservices/localise.h"
#include "scene/cmeshobject.h"
#include "zdforsw/swdocument/chostscenefeature.h"
#include "zdforsw/swdocument/cswdocument.h"
#include "zdforsw/swdocument/hostbodymeshes.h"

namespace
{

constexpr double kMillimetresPerMetre = 1000.0;
constexpr float kGraphicsWeldTolerance = 0.0001f;    // mm
constexpr float kTessellationWeldTolerance = 0.001f; // mm
constexpr unsigned kProgressInterval = 1000;

// The objects of a VT_DISPATCH (or VT_UNKNOWN) array, each queried for the interface, in order:
// null where an element is no such object. Empty for any other value.
template <typename tInterface>
std::vector<CComPtr<tInterface>> ObjectsOf(const VARIANT& value)
{
    std::vector<CComPtr<tInterface>> objects;
    if ((value.vt != (VT_ARRAY | VT_DISPATCH) && value.vt != (VT_ARRAY | VT_UNKNOWN)) || !value.parray ||
        value.parray->cDims != 1 || value.parray->cbElements != sizeof(IUnknown*) || !value.parray->pvData)
        return objects;
    const auto* elements = static_cast<IUnknown* const*>(value.parray->pvData);
    const ULONG count = value.parray->rgsabound[0].cElements;
    objects.resize(count);
    for (ULONG i = 0; i < count; ++i)
        if (elements[i])
            elements[i]->QueryInterface(__uuidof(tInterface), reinterpret_cast<void**>(&objects[i]));
    return objects;
}

// x, y and z of a graphics vertex in metres; false when it gives no such position.
bool PositionOf(IGraphicsVertex* vertex, double xyz[3])
{
    CComVariant position;
    if (!vertex || FAILED(vertex->GetPosition(&position)) || position.vt != (VT_ARRAY | VT_R8) || !position.parray ||
        position.parray->cDims != 1 || position.parray->cbElements != sizeof(double) || !position.parray->pvData ||
        position.parray->rgsabound[0].cElements < 3)
        return false;
    const auto* values = static_cast<const double*>(position.parray->pvData);
    for (int i = 0; i < 3; ++i)
        xyz[i] = values[i];
    return true;
}

// The facets of either kind of graphics object as a new mesh object in millimetres, not yet
// finished; null when there is no object or no facet.
template <typename tGraphics>
std::unique_ptr<cMeshObject> ReadGraphicsFacets(tGraphics* graphics, IProcProgress& progress, bool weld)
{
    if (!graphics)
        return nullptr;
    long count = 0;
    graphics->GetFacetCount(&count);
    CComVariant list;
    graphics->GetFacets(&list);
    const std::vector<CComPtr<IGraphicsFacet>> facets = ObjectsOf<IGraphicsFacet>(list);
    if (facets.empty())
        return nullptr;
    progress.SetRange(0.0, static_cast<double>(count));

    auto object = std::make_unique<cMeshObject>(ProcessorCount);
    cMesh& mesh = *object->GetMesh();
    mesh.BeginVertexMerging();
    for (std::size_t i = 0; i < facets.size(); ++i)
    {
        if (i % kProgressInterval == 0)
            progress.SetPosition(static_cast<double>(i));
        if (!facets[i])
            continue;
        CComVariant vertexList;
        facets[i]->GetVertices(&vertexList);
        tVertex<float>* centre = nullptr;
        tVertex<float>* edgeEnd = nullptr;
        unsigned corners = 0;
        for (const CComPtr<IGraphicsVertex>& vertex : ObjectsOf<IGraphicsVertex>(vertexList))
        {
            double p[3];
            if (!PositionOf(vertex, p))
                continue;
            tVertex<float>* added =
                weld ? mesh.AddVertex(p[0] * kMillimetresPerMetre, p[1] * kMillimetresPerMetre,
                                      p[2] * kMillimetresPerMetre, true, kGraphicsWeldTolerance)
                     : mesh.AddVertex(static_cast<float>(p[0] * kMillimetresPerMetre),
                                      static_cast<float>(p[1] * kMillimetresPerMetre),
                                      static_cast<float>(p[2] * kMillimetresPerMetre), false, kGraphicsWeldTolerance);
            // The facet as a fan around its first corner.
            if (corners == 0)
                centre = added;
            else if (corners >= 2)
                mesh.AddTriangle(centre, edgeEnd, added);
            edgeEnd = added;
            ++corners;
        }
    }
    mesh.EndVertexMerging();
    return object;
}

template <typename tGraphics>
std::unique_ptr<cMeshObject> MeshOfFacets(tGraphics* graphics, IProcProgress* progress, bool weld)
{
    cProcProgressNull silent;
    std::unique_ptr<cMeshObject> object = ReadGraphicsFacets(graphics, progress ? *progress : silent, weld);
    if (object)
        FinishMillimetreMesh(*object->GetMesh());
    return object;
}

// A new finished mesh object of what read adds to its mesh, welded through the position index.
template <typename tRead>
std::unique_ptr<cMeshObject> MeshOfTessellation(const tRead& read)
{
    auto object = std::make_unique<cMeshObject>(ProcessorCount);
    cMesh& mesh = *object->GetMesh();
    mesh.BeginVertexMerging();
    read(mesh);
    mesh.EndVertexMerging();
    FinishMillimetreMesh(*object->GetMesh());
    return object;
}

} // namespace

bool CSwDocument::AddNewSceneObject(ISceneObject* object)
{
    if (!m_Scene.AddObject(object))
        return false;
    m_Scene.ApplySceneDrawOptions(object);
    return true;
}

void CSwDocument::SetSceneObjectFeature(ISceneObject* object, IFeature* feature)
{
    m_Scene.SetFeature(object, feature ? std::make_shared<cHostSceneFeature>(feature) : nullptr);
}

bool CSwDocument::PublishMeshObject(std::unique_ptr<cMeshObject> object, bool clearSelection)
{
    if (!object || object->GetMesh()->GetTriangleCount() == 0 || !AddNewSceneObject(object.get()))
        return false;
    if (clearSelection && m_iModel)
        m_iModel->ClearSelection2(VARIANT_TRUE);
    CComPtr<IFeature> feature = CreateMeshMacroFeature(object.get(), Localise(L"Mesh"));
    if (!feature)
    {
        // A refused insertion can make the host delete the new feature, and its removal event has
        // then moved the object to the scene's kept list, which owns it from there on.
        if (!m_Scene.RemoveObject(object.get()))
            object.release();
        return false;
    }
    SetSceneObjectFeature(object.release(), feature);
    HandBoundingBoxToHost();
    if (m_iModel)
        m_iModel->GraphicsRedraw2();
    return true;
}

bool CSwDocument::MeshFromHostGraphics(CComPtr<IGraphicsBody> graphics, IProcProgress* progress)
{
    return PublishMeshObject(MeshOfFacets(graphics.p, progress, true), true);
}

bool CSwDocument::MeshFromHostGraphicsComponents(CComPtr<IGraphicsComponents> graphics, IProcProgress* progress)
{
    return PublishMeshObject(MeshOfFacets(graphics.p, progress, false), true);
}

bool CSwDocument::AddMeshFromBody(CComPtr<IBody2> body)
{
    return PublishMeshObject(MeshOfTessellation([&](cMesh& mesh) {
                                 AddBodyTessellationToMesh(body, mesh, kTessellationWeldTolerance,
                                                           static_cast<float>(kMillimetresPerMetre));
                             }),
                             false);
}

bool CSwDocument::AddMeshFromFaceChain(CComPtr<IFace2> face)
{
    return PublishMeshObject(MeshOfTessellation([&](cMesh& mesh) {
                                 AddFaceChainToMesh(face, mesh, kTessellationWeldTolerance,
                                                    static_cast<float>(kMillimetresPerMetre));
                             }),
                             false);
}
