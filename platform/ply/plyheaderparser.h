// Parser of the text header of a PLY file.
#pragma once

#include <istream>

#include "platform/ply/plyfileimpl.h"

namespace tinyply
{

// Reads "ply" ... "end_header" from the stream into the file's format, elements, comments and
// obj_info lines, leaving the stream at the first byte of the body. Throws std::runtime_error with
// the offending line for anything malformed; the file's fields are then unspecified.
void ParsePlyHeader(std::istream& is, PlyFile::PlyFileImpl& file);

} // namespace tinyply
