/*
 * Holds the one table of file formats and looks entries up by a path's extension. Callers get
 * pointers into that table, which is built on first use and lives until the program ends, so they
 * may keep them without owning them.
 */
#include "tools/cli/fileformats.h"

#include <algorithm>
#include <cctype>

const std::vector<stFileFormat>& GetFileFormats()
{
    static const std::vector<stFileFormat> formats = {
        {"stl", "STL mesh (binary or ASCII)", ImportSTL, ExportSTL, true},
        {"obj", "OBJ mesh (geometry; materials and textures when it names an MTL file)", ImportOBJ, nullptr},
        {"ply", "PLY mesh (ASCII or binary; written binary)", ImportPLY, ExportPLY},
        {"e57", "E57 point cloud (all scans in one cloud)", ImportE57, nullptr},
        {"ptx", "PTX scans (triangulated into one mesh)", ImportPTX, nullptr},
        {"hvn", "ZYLDOR scene (the add-in's backup file)", ImportHVN, ExportHVN},
        {"pif", "PIF grid scan (triangulated into one mesh)", ImportPIFGrid, nullptr},
        {"xyz", "ASCII points (x y z, or x y z nx ny nz, a line)", ImportAsciiPointFile, nullptr},
        {"asc", "ASCII points (as .xyz)", ImportAsciiPointFile, nullptr},
        {"txt", "ASCII points (as .xyz)", ImportAsciiPointFile, nullptr},
        {"zdm", "mesh exchange file (the scan handed to the stand-alone application)", ImportMeshExchange, nullptr},
    };
    return formats;
}

// Only the last extension counts: "a.b.STL" gives "stl". A trailing dot leaves an empty extension,
// which matches no entry.
const stFileFormat* FindFileFormat(const std::string& path)
{
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of("/\\");
    // A dot before the last separator belongs to a folder name, as in "scans.v2/part", so such a
    // path has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return nullptr;
    std::string extension = path.substr(dot + 1);
    // Table entries are lower-case and compared exactly. The lambda takes unsigned char because
    // tolower is undefined for negative values.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const stFileFormat& format : GetFileFormats())
        if (extension == format.extension)
            return &format;
    return nullptr;
}
