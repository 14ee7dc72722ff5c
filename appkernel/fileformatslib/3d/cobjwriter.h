#pragma once
// OBJ text with one normal per vertex: "v" records (scaled), "vn" records and faces whose corners
// share their vertex and normal numbers; of one mesh or of a list of meshes in one file. Lines
// end in CR LF, numbers are written in the C locale.

#include <string>
#include <vector>

class cAtomicFileWriter;
class cMesh;
class IProcProgress;

class cOBJWriter
{
public:
    explicit cOBJWriter(cMesh* mesh) : m_Mesh(mesh) {}

    // Writes the file (under a temporary name until complete); false when it cannot be created
    // or written.
    bool Save(const wchar_t* path, IProcProgress* progress);
    // The records after the header: of the mesh, or of every mesh of the list when there is none.
    bool Write(cAtomicFileWriter& file, IProcProgress* progress);

    float m_Scale = 1.0f;
    cMesh* m_Mesh;
    std::vector<cMesh*> m_Meshes;
};
