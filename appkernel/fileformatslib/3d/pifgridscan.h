#pragma once
// PIF v2.0 grid scans: a 512-byte header whose numbers are big-endian, then rows x columns samples
// (row 0 first, x, y, z as big-endian float32), then optionally one colour per sample (3 channels:
// red, green, blue bytes; 1 channel: a grey byte). Sample (c, r) is grid vertex r x columns + c,
// in the grid's local coordinates.

#include <cstdint>
#include <cstdio>

class cVertexGrid;
class IProcProgress;

struct stPIFHeader
{
    static constexpr std::size_t Size = 512;

    char formatName[64];
    char secondText[128];
    std::uint8_t raw[8];
    std::int32_t word200;
    std::int32_t word204;
    float noDataZ; // a sample whose z equals it has no data
    std::int32_t columns;
    std::int32_t rows;
    std::int32_t pointBlockSize;
    std::uint32_t word224;
    float float228;
    float float232;
    std::uint32_t word236;
    double matrix[16];
    std::int32_t colourChannels; // 3 (RGB) or 1 (grey) bytes per sample follow the points
    std::uint32_t words372[5];
    std::uint32_t reserved392[30];
};

// 512 bytes from the current position; false when the file ends first.
bool ReadPIFHeader(stPIFHeader& header, std::FILE* file);
bool WritePIFHeader(const stPIFHeader& header, std::FILE* file);

// Big-endian values (the bit pattern of floats, never converted); false on a short read or write.
bool WriteBigEndian(std::FILE* file, const std::uint64_t* value);
bool WriteBigEndian(std::FILE* file, const std::int32_t* value);
bool WriteBigEndian(std::FILE* file, const float* value);
bool ReadBigEndian(std::FILE* file, std::uint64_t* value);
bool ReadBigEndian(std::FILE* file, std::int32_t* value);
bool ReadBigEndian(std::FILE* file, float* value);

// Reads a whole file into the grid and closes it (*file becomes null). False, with the grid
// emptied, when the header's size is negative, does not fit the grid or is more than the file
// holds, or the file ends early. Samples at the no-data z stay undefined; the grid is refreshed
// with the reporter installed for the duration (progress may be null).
bool ReadPIF(cVertexGrid& grid, IProcProgress* progress, std::FILE** file);
// Writes the grid as a whole file and closes it. Unset vertices (placed x undefined) are written
// as NaN samples, and the header's no-data z is NaN, so that real samples at z = 0 survive. False
// when a write or the close fails.
bool WritePIF(const cVertexGrid& grid, std::FILE** file);
// The same into a stream that stays open.
bool WritePIFStream(const cVertexGrid& grid, std::FILE* file);
