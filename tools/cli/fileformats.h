#pragma once

#include <string>
#include <vector>

#include "appkernel/core/math/talignedbbox.h"

class cBase3DScene;
class cMesh;
class cModelFile;
class IProcProgress;

// The file formats the command line reads and writes, one entry per extension. A new format is one
// more entry here and one small file with its two functions; the commands find it by extension.
struct stFileFormat
{
    // Lower-case, without the dot.
    const char* extension;
    const char* description;
    // Fill the model from the file; false with the reason in error. Null when not readable.
    bool (*import)(cModelFile& model, const std::wstring& path, IProcProgress* progress, std::string& error);
    // Write the model; false with the reason in error. Null when not writable.
    bool (*write)(cModelFile& model, const std::wstring& path, bool ascii, IProcProgress* progress, std::string& error);
    // The writer has a text form that --ascii asks for.
    bool writesAscii = false;
};

const std::vector<stFileFormat>& GetFileFormats();
// The format of a path by its extension, in any letter case; null when unknown.
const stFileFormat* FindFileFormat(const std::string& path);

// STL (stlformat.cpp).
bool ImportSTL(cModelFile& model, const std::wstring& path, IProcProgress* progress, std::string& error);
bool ExportSTL(cModelFile& model, const std::wstring& path, bool ascii, IProcProgress* progress, std::string& error);

// E57 point clouds (e57format.cpp), read as the add-in imports them: all scans into one cloud.
bool ImportE57(cModelFile& model, const std::wstring& path, IProcProgress* progress, std::string& error);

// PTX scans (ptxformat.cpp), read as the add-in imports them: one triangulated mesh.
bool ImportPTX(cModelFile& model, const std::wstring& path, IProcProgress* progress, std::string& error);

// OBJ meshes (objformat.cpp): geometry only, or with materials and textures when the file names
// a material library that exists. The material lines of a textured mesh (nothing for a plain one).
bool ImportOBJ(cModelFile& model, const std::wstring& path, IProcProgress* progress, std::string& error);
void PrintMeshMaterials(const cMesh& mesh);

// PLY meshes (plyformat.cpp), written as binary little-endian PLY.
bool ImportPLY(cModelFile& model, const std::wstring& path, IProcProgress* progress, std::string& error);
bool ExportPLY(cModelFile& model, const std::wstring& path, bool ascii, IProcProgress* progress, std::string& error);

// ASCII point files (asciipointsformat.cpp): positions, or positions and normals, into a cloud.
bool ImportAsciiPointFile(cModelFile& model, const std::wstring& path, IProcProgress* progress, std::string& error);

// PIF grid scans (pifformat.cpp), triangulated into one mesh.
bool ImportPIFGrid(cModelFile& model, const std::wstring& path, IProcProgress* progress, std::string& error);

// The mesh exchange file (meshexchangeformat.cpp), placed by its view axes.
bool ImportMeshExchange(cModelFile& model, const std::wstring& path, IProcProgress* progress, std::string& error);

// The native scene stream (hvnformat.cpp): a mesh or cloud is written as a one-object scene; a scene
// read back is listed object by object.
bool ImportHVN(cModelFile& model, const std::wstring& path, IProcProgress* progress, std::string& error);
bool ExportHVN(cModelFile& model, const std::wstring& path, bool ascii, IProcProgress* progress, std::string& error);
void PrintHVNSceneObjects(cBase3DScene& scene);
tAlignedBBox<float> GetHVNSceneBoundingBox(cBase3DScene& scene);
