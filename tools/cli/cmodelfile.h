#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "appkernel/core/math/talignedbbox.h"

class cBase3DScene;
class cMesh;
class cVectorPointCloud;
class IProcProgress;

// What the command line imported from one file, read and written through the system's readers
// and writers, chosen by the file's extension (see fileformats.h): a mesh, a point cloud or a
// whole scene.
class cModelFile
{
public:
    enum class eKind
    {
        Mesh,
        PointCloud,
        Scene,
    };

    cModelFile();
    ~cModelFile();

    // False with GetError when the extension is unknown or the reader fails.
    bool Import(const std::string& path, IProcProgress* progress);
    // Writes by the extension of path; ascii asks for the text form where a format has one.
    bool Export(const std::string& path, bool ascii, IProcProgress* progress);

    // Asks the readers of formats that can be read either way (PTX scans) for the point cloud of
    // the measured points instead of the triangulated mesh; other formats read as always.
    void SetPointsWanted(bool wanted) { m_PointsWanted = wanted; }
    bool GetPointsWanted() const { return m_PointsWanted; }

    const std::string& GetError() const { return m_Error; }
    eKind GetKind() const { return m_Kind; }
    static const char* GetKindName(eKind kind);

    // The payload the readers fill and the writers read.
    cMesh* GetMesh() { return m_Mesh.get(); }
    const cMesh* GetMesh() const { return m_Mesh.get(); }
    void SetMesh(std::unique_ptr<cMesh> mesh);
    cVectorPointCloud* GetPointCloud() { return m_PointCloud.get(); }
    void SetPointCloud(std::unique_ptr<cVectorPointCloud> cloud);
    cBase3DScene* GetScene() const { return m_Scene.get(); }
    void SetScene(std::unique_ptr<cBase3DScene> scene);

    uint64_t GetVertexCount() const;
    uint64_t GetTriangleCount() const;
    // Closed boundary polylines of the mesh topology.
    uint64_t GetBoundaryLoopCount() const;
    uint64_t GetPointCount() const;
    // Of the payload in world coordinates; not valid when it holds no point.
    tAlignedBBox<float> GetBoundingBox() const;

private:
    eKind m_Kind = eKind::Mesh;
    std::unique_ptr<cMesh> m_Mesh;
    std::unique_ptr<cVectorPointCloud> m_PointCloud;
    std::unique_ptr<cBase3DScene> m_Scene;
    std::string m_Error;
    bool m_PointsWanted = false;
};
