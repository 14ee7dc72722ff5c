#pragma once
// The first pass of an E57 import: the number of scans and of point records, from the headers
// alone (no point is read), for the import dialog to show.

#include <cstdint>
#include <string>

struct E57FileInfo
{
    // The file was opened, its format name holds "ASTM E57 3D" and every scan header was read.
    // When false the counts carry no meaning and error says why.
    bool ok = false;
    // Records of the scans' "points", invalid ones included.
    std::uint64_t pointTotal = 0;
    // pointTotal by FormatCountWithSpaces.
    std::wstring pointTotalText;
    std::uint32_t scans = 0;
    std::string error;
};

class E57Loader
{
public:
    // Reads the file header and every scan's header and sizes through the simple reader.
    static E57FileInfo Open(const wchar_t* path);
};

// The count in decimal with a blank before every group of three digits from the right, none in
// front: 1234567 gives "1 234 567".
std::wstring FormatCountWithSpaces(std::uint64_t count);
