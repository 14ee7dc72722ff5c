#pragma once
// Creation of curves from the type GUID that opens their record, and the reading of one whole
// record. Curve records carry no length, so a record whose class is unknown cannot be skipped:
// the read fails there instead of parsing the bytes after it as a new record.

#include <cstdint>
#include <memory>

#include "appkernel/core/interfaces/ibinstream.h"
#include "platform/win32/windows.h"

class ST_ICurve;

// A new default curve of the class with that type GUID (an arc not closed, an elliptical arc with
// angles 0 and sense +1), owned by the caller; null for any GUID of a class this build does not
// read. Never throws.
ST_ICurve* CreateCurveFromGUID(const GUID& type);

// Reads the type GUID and the record that follows it, with the version and revision the reader
// of the enclosing sketch was given. Null when the GUID cannot be read, names no known class, or
// the record fails to read; the stream then stands somewhere inside the record and the caller
// must stop reading it.
std::unique_ptr<ST_ICurve> ReadCurveRecord(IBinStream& stream, std::uint32_t version, std::uint32_t revision);
