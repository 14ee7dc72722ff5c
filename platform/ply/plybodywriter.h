// Writer of a PLY file from the property groups added to a PlyFile.
#pragma once

#include <ostream>

#include "platform/ply/plyfileimpl.h"

namespace tinyply
{

// Writes header and body, ASCII or binary little-endian. Stops at the first stream failure and
// leaves it in the stream's state.
void WritePlyFile(std::ostream& os, bool binary, const PlyFile::PlyFileImpl& file);

} // namespace tinyply
