// The native scene stream ("*.hvn", the add-in's backup files) through the system's scene reader
// and writer: a mesh or point cloud is written as a one-object scene, and a scene read back is
// listed object by object.
#include <cstdio>
#include <memory>
#include <string>

#include "appkernel/core/interfaces/iprocprogress.h"
#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/core/pointcloud/cvectorpointcloud.h"
#include "appkernel/core/system/processorcount.h"
#include "appkernel/fileformatslib/3d/filepath.h"
#include "scene/cbase3dscene.h"
#include "scene/cmeshobject.h"
#include "scene/cmeshstatusobject.h"
#include "scene/cpointcloudsourceproperty.h"
#include "scene/cvectorpointcloudobject.h"
#include "sceneobjects/document/cscene.h"
#include "sceneobjects/objects/zd_sketchobject.h"
#include "sceneobjects/objects/zd_subdsurfaceobject.h"
#include "sceneobjects/records/cscenefile.h"
#include "sketch/kernel/cswkernel.h"
#include "streams/describesceneresult.h"
#include "tools/cli/cmodelfile.h"
#include "tools/cli/fileformats.h"

namespace
{

// Lends the model's payload to a scene object for one save and takes it back afterwards, so that
// nothing is copied and the model keeps its data.
template <typename Object, typename Payload>
class cLentPayload
{
public:
    // SetData hands back the payload the object held until now, which is deleted because the lent
    // one takes its place.
    cLentPayload(Object& object, Payload* payload) : m_Object(object) { delete m_Object.SetData(payload); }
    // The payload is detached without a delete, since it still belongs to the model. This also
    // runs when saving fails, as the lender is a local variable.
    ~cLentPayload() { m_Object.SetData(nullptr); }
    // A copy would detach the payload a second time, possibly while the first lender's save still
    // needs it.
    cLentPayload(const cLentPayload&) = delete;
    cLentPayload& operator=(const cLentPayload&) = delete;

private:
    // Only a reference, so the object has to outlive the lender.
    Object& m_Object;
};

// The file name without folder and last extension: "/data/part.v2.hvn" gives "part.v2". A name
// whose only dot comes first, such as ".hvn", is kept whole so that the title does not become
// empty.
std::wstring TitleFromPath(const std::wstring& path)
{
    const std::size_t slash = path.find_last_of(L"/\\");
    std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of(L'.');
    return dot == std::wstring::npos || dot == 0 ? name : name.substr(0, dot);
}

// Shared by all three branches of ExportHVN. The file object is local, so it is gone by the time
// the caller takes a lent payload back.
bool WriteScene(cBase3DScene& scene, const std::wstring& path, std::string& error)
{
    cSceneFile file(path.c_str(), true);
    if (!file.IsOpen())
    {
        error = "cannot create the file";
        return false;
    }
    if (file.WriteScene(&scene, 1, 1, 1, 0, 0) != cXLPFile::ResultOK)
    {
        error = "cannot write the scene";
        return false;
    }
    return true;
}

// Counts either the triangles that are not visible or the selected ones. The two states are tested
// independently, so a triangle that is both hidden and selected is counted in both calls.
unsigned CountTriangles(cMesh& mesh, bool hidden)
{
    unsigned n = 0;
    for (unsigned i = 0, count = mesh.GetTriangleCount(); i < count; ++i)
        n += hidden ? !mesh.GetTriangle(i)->IsVisible() : mesh.GetTriangle(i)->IsSelected();
    return n;
}

} // namespace

bool ImportHVN(cModelFile& model, const std::wstring& path, IProcProgress* progress, std::string& error)
{
    if (progress)
        progress->SetTitle(L"Loading scene ...");
    // Sketches build their edges through the CAD kernel: the program's own unless one is there.
    static cSWKernel kernel;
    // A kernel that is already set is kept. Ours is static because the pointer registered here
    // stays in use after this function returns.
    if (!GetCADKernel())
        SetCADKernel(&kernel);
    // The scene is filled on the side and handed to the model only at the end, so a failed read
    // leaves the model as it was.
    auto scene = std::make_unique<cScene>(nullptr);
    cSceneFile file(path.c_str(), false);
    std::uint8_t units = 1, vmajor = 1, vminor = 0, vbuild = 0;
    const std::uint32_t result = file.ReadScene(scene.get(), units, vmajor, vminor, vbuild);
    if (result != cXLPFile::ResultOK)
    {
        error = DescribeSceneResult(result);
        return false;
    }
    // A scene of nothing but clouds without points is refused, as a file without a point is.
    if (file.GetEmptyCloudsLeftOut() > 0 && scene->GetObjectCount() == 0)
    {
        // Reached only if clouds were left out and no object remains. A scene that had no objects
        // to begin with still loads, and so does one where an empty cloud was dropped beside other
        // objects.
        error = "holds no points";
        return false;
    }
    model.SetScene(std::move(scene));
    return true;
}

// A scene in the model takes precedence and is written whole; otherwise the mesh, and failing that
// the point cloud, is wrapped in a temporary scene. The unnamed parameter is the ASCII switch,
// which has no effect on this format.
bool ExportHVN(cModelFile& model, const std::wstring& path, bool, IProcProgress* progress, std::string& error)
{
    if (progress)
        progress->SetTitle(L"Saving scene ...");
    if (cBase3DScene* scene = model.GetScene())
    {
        // Everything that was read is stored again.
        for (ISceneObject* object : scene->GetContainer().GetList())
            object->SetFlag08();
        return WriteScene(*scene, path, error);
    }
    // Declared before the lenders below, so it is destroyed after them: the model's mesh or cloud
    // is out of the scene object again before the scene goes.
    cBase3DScene scene(nullptr);
    if (cMesh* mesh = model.GetMesh())
    {
        auto* object = new cMeshObject(ProcessorCount);
        scene.AddObject(object);
        const cLentPayload<cMeshObject, cMesh> lent(*object, mesh);
        // The title comes from the target path, so the same mesh saved under two names carries two
        // titles.
        object->SetTitle(TitleFromPath(path).c_str());
        object->SetFlag08();
        return WriteScene(scene, path, error);
    }
    if (cVectorPointCloud* cloud = model.GetPointCloud())
    {
        auto* object = new cVectorPointCloudObject(ProcessorCount, cPointCloudTree::DefaultChunkSize);
        scene.AddObject(object);
        // Same order as for the mesh: the lender comes after the object and the scene, and is
        // released first on return.
        const cLentPayload<cVectorPointCloudObject, cVectorPointCloud> lent(*object, cloud);
        object->SetTitle(TitleFromPath(path).c_str());
        object->SetFlag08();
        return WriteScene(scene, path, error);
    }
    // Reached when the model has no scene, mesh or point cloud; no file has been created by then.
    error = "holds nothing to write as a scene";
    return false;
}

// Asks each object for one class after another through Query and prints the counts of the first
// that answers. An object that matches none of them still gets its number and title. The ClassId
// passed to Query has to agree with the type of the cast, as the compiler does not check that
// pairing.
void PrintHVNSceneObjects(cBase3DScene& scene)
{
    std::printf("objects: %u\n", scene.GetObjectCount());
    unsigned index = 0;
    for (ISceneObject* object : scene.GetContainer().GetList())
    {
        // Numbers start at 1, so the last one equals the count printed above.
        std::printf("object: %u\n", ++index);
        std::printf("title: %s\n", Utf8FromWide(object->GetTitle()).c_str());
        if (auto* mesh = static_cast<cMeshObject*>(object->Query(cMeshObject::ClassId)))
        {
            cMesh& data = *mesh->GetMesh();
            std::printf("type: mesh\n");
            std::printf("vertices: %u\n", data.GetVertexCount());
            std::printf("triangles: %u\n", data.GetTriangleCount());
            std::printf("hidden triangles: %u\n", CountTriangles(data, true));
            std::printf("selected triangles: %u\n", CountTriangles(data, false));
        }
        else if (auto* cloud = static_cast<cVectorPointCloudObject*>(object->Query(cVectorPointCloudObject::ClassId)))
        {
            cVectorPointCloud& data = *cloud->GetCloud();
            std::uint32_t selected = 0, hidden = 0;
            // One pass gathers both counts. Each comparison adds 0 or 1, and a point flagged both
            // invalid and hidden adds only 1 to the hidden count; a selected point that is hidden
            // as well appears in both.
            for (const tVertex<float>& v : data.m_Points)
            {
                selected += (v.flags & tVertex<float>::FlagSelected) != 0;
                hidden += (v.flags & (tVertex<float>::FlagInvalid | tVertex<float>::FlagHidden)) != 0;
            }
            // May be null for a cloud without this property, hence the test before the link is
            // printed.
            const cPointCloudSourceProperty* source = cPointCloudSourceProperty::Find(*cloud, false);
            std::printf("type: point cloud\n");
            std::printf("points: %u\n", data.GetCount());
            std::printf("colours: %s\n", data.m_bHasColours ? "yes" : "no");
            std::printf("normals: %s\n", data.m_bHasNormals ? "yes" : "no");
            std::printf("selected points: %u\n", selected);
            std::printf("hidden points: %u\n", hidden);
            if (source && source->m_Linked)
                std::printf("linked to: %s\n", Utf8FromWide(source->m_Path.c_str()).c_str());
        }
        else if (auto* sketchObject = static_cast<ZD_SketchObject*>(object->Query(ZD_SketchObject::ClassId)))
        {
            ZD_Sketch& sketch = *sketchObject->GetSketch();
            std::printf("type: sketch\n");
            std::printf("curves: %u\n", sketch.GetCurveCount());
            std::printf("constraints: %u\n", sketch.GetConstraints().GetCount());
            std::printf("section polylines: %u\n", sketch.GetPolylinesConst().GetSize());
            std::printf("sketch points: %zu\n", sketch.GetSketchPoints().size());
        }
        else if (auto* freeform = static_cast<ZD_SubDSurfaceObject*>(object->Query(ZD_SubDSurfaceObject::ClassId)))
        {
            ZD_SubDSurface& surface = *freeform->GetSurface();
            std::printf("type: freeform surface\n");
            std::printf("cage vertices: %zu\n", std::size_t(surface.GetVertices().GetCount()));
            std::printf("cage edges: %zu\n", std::size_t(surface.GetEdges().GetCount()));
            std::printf("cage faces: %zu\n", std::size_t(surface.GetFaces().GetCount()));
            std::printf("symmetric: %s\n", surface.HasSymmetryPlane() ? "yes" : "no");
        }
        else if (auto* status = static_cast<cMeshStatusObject*>(object->Query(cMeshStatusObject::ClassId)))
        {
            // This object keeps lists of triangle indices and no triangles of its own, so the
            // counts are simply the list lengths.
            std::printf("type: mesh selection state\n");
            std::printf("selected triangles: %zu\n", status->GetSelectedList().indices.size());
            std::printf("hidden triangles: %zu\n", status->GetHiddenList().indices.size());
        }
    }
}

// Joins the boxes of meshes, clouds, sketches and freeform surfaces; other objects, such as a mesh
// selection state, add nothing. If no object contributes, the box is returned just as its
// constructor left it.
tAlignedBBox<float> GetHVNSceneBoundingBox(cBase3DScene& scene)
{
    tAlignedBBox<float> box;
    for (ISceneObject* object : scene.GetContainer().GetList())
    {
        if (auto* mesh = static_cast<cMeshObject*>(object->Query(cMeshObject::ClassId)))
        {
            // An empty mesh is skipped, so that a box without any vertex behind it cannot affect
            // the result; clouds get the same test.
            if (mesh->GetMesh()->GetVertexCount() > 0)
                box.AddBox(mesh->GetMesh()->GetBoundingBox());
        }
        else if (auto* cloud = static_cast<cVectorPointCloudObject*>(object->Query(cVectorPointCloudObject::ClassId)))
        {
            // Takes the box the cloud keeps and does not go through its points.
            if (cloud->GetCloud()->GetCount() > 0)
                box.AddBox(cloud->GetCloud()->GetCachedBox());
        }
        else if (object->Query(ZD_SketchObject::ClassId) || object->Query(ZD_SubDSurfaceObject::ClassId))
        {
            // These objects report their box by pointer, and a null one means there is nothing to
            // add.
            if (const tAlignedBBox<float>* own = object->GetBoundingBox())
                box.AddBox(*own);
        }
    }
    return box;
}
