// Reader of a PLY body (ASCII, binary little-endian, binary big-endian) into requested blocks.
#pragma once

#include <istream>

#include "platform/ply/plyfileimpl.h"

namespace tinyply
{

// Allocates and fills the block of every request of the file from the body at the stream's
// position. Throws std::runtime_error for a body that does not match the header; every block is
// then left empty.
void ReadPlyBody(std::istream& is, PlyFile::PlyFileImpl& file);

} // namespace tinyply
