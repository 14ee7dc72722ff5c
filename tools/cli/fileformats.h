#pragma once

#include <string>
#include <vector>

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
    bool (*write)(cModelFile& model, const std::wstring& path, bool ascii, IProcProgress* progress,
                  std::string& error);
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
