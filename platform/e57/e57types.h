// Basic types and constants of the E57 layer: node kinds, buffer element types, checksum policies.
#pragma once

#include <cstdint>
#include <string>

namespace e57
{

using ustring = std::string;

// Kinds of element in an E57 tree; values are those of the published API.
enum NodeType
{
    TypeStructure = 1,
    TypeVector = 2,
    TypeCompressedVector = 3,
    TypeInteger = 4,
    TypeScaledInteger = 5,
    TypeFloat = 6,
    TypeString = 7,
    TypeBlob = 8
};

enum FloatPrecision
{
    PrecisionSingle = 1,
    PrecisionDouble = 2
};

// Element type of a caller's SourceDestBuffer.
enum MemoryRepresentation
{
    Int8 = 1,
    UInt8 = 2,
    Int16 = 3,
    UInt16 = 4,
    Int32 = 5,
    UInt32 = 6,
    Int64 = 7,
    Bool = 8,
    Real32 = 9,
    Real64 = 10,
    UString = 11
};

// Share of the physical pages whose checksum is verified while reading, in percent. A policy p
// between 0 and 100 checks every (100 / p)-th page, starting with page 0.
using ReadChecksumPolicy = int;
constexpr ReadChecksumPolicy ChecksumNone = 0;
constexpr ReadChecksumPolicy ChecksumSparse = 25;
constexpr ReadChecksumPolicy ChecksumHalf = 50;
constexpr ReadChecksumPolicy ChecksumAll = 100;

// Namespace of the standard's own elements.
constexpr const char* E57_V1_0_URI = "http://www.astm.org/COMMIT/E57/2010-e57-v1.0";

} // namespace e57
