#pragma once
// The host's document file (.SLDPRT, .SLDASM, .SLDDRW): the feature tree, the add-ins' storage
// streams by name, the named byte blocks of the geometry side, and an assembly's components.
//
// Layout, version 1, little-endian:
//   header     8 bytes "ZYLDDOC\0", u32 version (1), u32 CRC-32 (as zlib's) of everything after it
//   document   u32 type (1 part, 2 assembly, 3 drawing), u32 length unit (swLengthUnit_e)
//   features   u32 count, then each: text type name, text name, u8 flags (1 suppressed, 2 hidden),
//              u8 macro (0 or 1); a macro feature then has text ProgID, text base name, i32 options,
//              u32 parameter count and each parameter (text name, i32 type, text value), u32 icon
//              count and each icon path as text; every feature ends with its geometry block
//              (u32 length, bytes)
//   streams    u32 count, then each: text name, u32 length, bytes
//   blocks     u32 count, then each: text name, u32 length, bytes
//   components u32 count, then each: text name, text path, 16 f64 transform, u8 flags (1 hidden,
//              2 suppressed)
//   text       u32 length in UTF-16 units, the units
// A file that breaks any rule (bad header or CRC, a count or length beyond the bytes left, an
// unknown type, bytes after the last record) is refused with the reason. A file may have any size;
// the one limit, for writing and reading alike, is the format's: a block, stream or count of at
// most 2^32 - 1.
#include "platform/host/features/cmacrofeaturedata.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

using tByteBlock = std::vector<std::uint8_t>;

struct stFeatureRecord
{
    std::wstring typeName;
    std::wstring name;
    bool suppressed = false;
    bool hidden = false;
    std::optional<stMacroDefinition> macro;
    tByteBlock geometry;
};

struct stComponentRecord
{
    std::wstring name;
    std::wstring path;
    std::array<double, 16> transform{};
    bool hidden = false;
    bool suppressed = false;
};

struct stDocumentContent
{
    long type = 1;
    long lengthUnit = 0;
    std::vector<stFeatureRecord> features;
    std::map<std::wstring, tByteBlock> streams;
    std::map<std::wstring, tByteBlock> geometryBlocks;
    std::vector<stComponentRecord> components;
};

// Why the content cannot be written as a document file (a block or count over the format's
// limit); empty when it can.
std::string DocumentContentTooLarge(const stDocumentContent& content);
// Content that DocumentContentTooLarge passes.
tByteBlock WriteDocumentContent(const stDocumentContent& content);
// Nothing, with the reason in `error`, for bytes that break the layout.
std::optional<stDocumentContent> ReadDocumentContent(const std::uint8_t* bytes, std::size_t size, std::string& error);

// The file through a temporary beside it renamed over it, so a failed write leaves the old file;
// content that is too large is refused before anything is written. The temporaries of earlier
// writers of the file whose process has gone are removed first. The records go to the file and
// come from it as they are, so neither is ever held whole in memory beside the content.
bool WriteDocumentFile(const std::string& path, const stDocumentContent& content, std::string& error);
std::optional<stDocumentContent> ReadDocumentFile(const std::string& path, std::string& error);
