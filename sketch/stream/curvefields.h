#pragma once
// The little-endian fields of the curve records, moved through an IBinStream one field at a time:
// every write and read answers false as soon as the stream does. Arrays of float points move in
// bounded chunks, so a count read from a damaged record can neither allocate beyond the bytes
// that are really there nor run past the end without failing.

#include <cstdint>
#include <vector>

#include "appkernel/core/interfaces/ibinstream.h"
#include "appkernel/core/math/tmatrix34d.h"
#include "appkernel/core/math/tvector3.h"
#include "platform/win32/windows.h"

namespace curvefields
{
bool WriteU8(IBinStream& stream, std::uint8_t value);
bool WriteU32(IBinStream& stream, std::uint32_t value);
bool WriteI32(IBinStream& stream, std::int32_t value);
bool WriteDouble(IBinStream& stream, double value);
// 24 bytes: x, y, z as doubles.
bool WriteVector(IBinStream& stream, const tVector3d& v);
// 96 bytes: the 12 doubles row by row.
bool WriteFrame(IBinStream& stream, const tMatrix34d& frame);
// 16 bytes in memory order.
bool WriteGuid(IBinStream& stream, const GUID& guid);
// 12 bytes per point.
bool WriteFloatPoints(IBinStream& stream, const std::vector<tVector3f>& points);

bool ReadU8(IBinStream& stream, std::uint8_t& value);
bool ReadU32(IBinStream& stream, std::uint32_t& value);
bool ReadI32(IBinStream& stream, std::int32_t& value);
bool ReadDouble(IBinStream& stream, double& value);
bool ReadVector(IBinStream& stream, tVector3d& v);
bool ReadFrame(IBinStream& stream, tMatrix34d& frame);
bool ReadGuid(IBinStream& stream, GUID& guid);
// Replaces the points by count points read from the stream; false when fewer are there.
bool ReadFloatPoints(IBinStream& stream, std::uint32_t count, std::vector<tVector3f>& points);
} // namespace curvefields
