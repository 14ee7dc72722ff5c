#pragma once
// Small scenes for the scene-stream tests: a grid mesh with hidden and selected triangles, a
// selection state of that mesh and a point cloud with colours, normals, placement and flags, and
// helpers that write a scene to bytes and read bytes into a scene.
#include <cstdint>
#include <cstring>
#include <vector>

#include "appkernel/core/system/processorcount.h"
#include "scene/cbase3dscene.h"
#include "scene/cmeshobject.h"
#include "scene/cmeshstatusobject.h"
#include "scene/cpointcloudsourceproperty.h"
#include "scene/cvectorpointcloudobject.h"
#include "streams/cmemorybinstream.h"
#include "streams/cxlpfile.h"
#include "tests/support/meshbuilders.h"

constexpr std::uint64_t kTestPointsBudget = 100000;

// An n x n grid of vertices (2 (n-1)^2 triangles) in the z = 0.5 x plane.
inline cMeshObject* MakeGridMesh(unsigned n, const wchar_t* title)
{
    auto* object = new cMeshObject(ProcessorCount);
    cMesh& mesh = *object->GetMesh();
    for (unsigned r = 0; r < n; ++r)
        for (unsigned c = 0; c < n; ++c)
            mesh.AddVertex(float(c), float(r), 0.5f * float(c), false, 1e-5f);
    meshtest::AddGridTriangles(mesh, 0, n - 1, n - 1);
    mesh.FinishMesh(true);
    object->SetTitle(title);
    object->SetFlag08();
    return object;
}

inline cVectorPointCloudObject* MakeCloud(std::uint32_t n, bool colours, bool normals)
{
    auto* object = new cVectorPointCloudObject(ProcessorCount, kTestPointsBudget);
    cVectorPointCloud& cloud = *object->GetCloud();
    for (std::uint32_t i = 0; i < n; ++i)
    {
        const tVector3f p(float(i) * 0.25f, float(i % 7) - 3.0f, 1.0f / float(i + 1));
        const tVector3f nrm(0.0f, normals ? 1.0f : 0.0f, 0.0f);
        if (colours)
            cloud.AddPoint(p, nrm, std::uint8_t(i), std::uint8_t(3 * i), std::uint8_t(255 - i), std::uint8_t(128 + i));
        else
            cloud.AddPoint(p, nrm);
    }
    cloud.m_bHasColours = colours ? 1 : 0;
    cloud.m_bHasNormals = normals ? 1 : 0;
    cloud.m_matPlacement.SetTranslation(10.0, -2.5, 0.125);
    cloud.m_matPlacement.e[0] = 0.0;
    cloud.m_matPlacement.e[1] = -1.0;
    cloud.m_matPlacement.e[4] = 1.0;
    cloud.m_matPlacement.e[5] = 0.0;
    object->SetTitle(L"Room scan");
    object->SetFlag08();
    return object;
}

inline std::vector<std::uint8_t> WriteToBytes(cBase3DScene& scene, std::uint32_t* result = nullptr)
{
    cMemoryBinStream storage;
    std::uint32_t r;
    {
        cXLPFile file(&storage);
        r = file.WriteScene(&scene, 1, 1, 1, 0, 0);
    }
    if (result)
        *result = r;
    return storage.TakeBytes();
}

inline std::uint32_t ReadFromBytes(const std::vector<std::uint8_t>& bytes, cBase3DScene& scene)
{
    cMemoryBinStream storage(bytes);
    cXLPFile file(&storage);
    std::uint8_t units = 1, vmajor = 1, vminor = 0, vbuild = 0;
    return file.ReadScene(&scene, units, vmajor, vminor, vbuild);
}

inline std::uint32_t GetWord(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    std::uint32_t v = 0;
    if (offset + 4 <= bytes.size())
        std::memcpy(&v, bytes.data() + offset, 4);
    return v;
}
inline void SetWord(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t v)
{
    std::memcpy(bytes.data() + offset, &v, 4);
}

// The objects of the scene of one type, in scene order.
template <typename T>
std::vector<T*> ObjectsOf(cBase3DScene& scene)
{
    std::vector<T*> out;
    for (ISceneObject* object : scene.GetContainer().GetList())
        if (void* p = object->Query(T::ClassId))
            out.push_back(static_cast<T*>(p));
    return out;
}
