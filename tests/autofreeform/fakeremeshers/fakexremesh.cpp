// A stand-in for the quad remesher: "-s SETTINGS", where the settings file names the ".exm" input
// (FileIn), the ".exm" result (FileOut) and the progress file (ProgressFile) between double quotes
// and the wanted quad count (TargetQuadCount). The settings file's bytes are appended to the log.

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "fakeremesher.h"

namespace
{
// Returns what follows the first "key=" in the text up to the end of its line, less one pair of
// enclosing quotes, or an empty string when the key is absent. FileIn="/t/a.exm" gives /t/a.exm.
std::string Setting(const std::string& text, const std::string& key)
{
    const std::size_t at = text.find(key + "=");
    if (at == std::string::npos)
        return {};
    std::size_t begin = at + key.size() + 1;
    std::size_t end = text.find_first_of("\r\n", begin);
    // On a last line without a line end, end is npos and the length becomes huge; substr cuts it
    // to what is there.
    std::string value = text.substr(begin, end - begin);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    return value;
}

// Copies rather than casts, since the offset need not be aligned for a 32-bit read. The caller
// makes sure that four bytes are there.
std::uint32_t U32(const std::string& bytes, std::size_t at)
{
    std::uint32_t v = 0;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

// Skips the 36 bytes of the file header (four of signature, eight 32-bit words), then goes from
// chunk to chunk by the size in each 16-byte chunk header until it meets id 100, the vertex
// positions. Chunks after that one are not looked at.
bool ReadExmPositions(const std::string& path, std::vector<float>& positions)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (std::size_t at = 36; at + 16 <= bytes.size();)
    {
        const std::uint32_t id = U32(bytes, at), size = U32(bytes, at + 4);
        at += 16;
        // A chunk that claims more bytes than the file has left ends the search before anything is
        // copied.
        if (at + size > bytes.size())
            return false;
        if (id == 100)
        {
            positions.resize(size / 4);
            std::memcpy(positions.data(), bytes.data() + at, size);
            return true;
        }
        at += size;
    }
    return false;
}

void Put(std::ofstream& out, std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); }
// Writes the 16-byte header only. The caller has to follow it with exactly size bytes, because a
// reader finds the next chunk by that number.
void PutChunk(std::ofstream& out, std::uint32_t id, std::uint32_t size, std::uint32_t count)
{
    for (std::uint32_t v : {id, size, count, 0u})
        Put(out, v);
}
} // namespace

int main(int argc, char** argv)
{
    fake::LogArguments(argc, argv);
    if (argc != 3 || std::strcmp(argv[1], "-s") != 0)
        return 2;
    std::ifstream settingsFile(argv[2], std::ios::binary);
    const std::string settings((std::istreambuf_iterator<char>(settingsFile)), std::istreambuf_iterator<char>());
    // Logged before the process can hang, crash or fail, so the settings can be read after those
    // runs too.
    if (const char* log = std::getenv("ZYLDOR_FAKE_REMESHER_LOG"))
        std::ofstream(log, std::ios::app | std::ios::binary) << settings;
    fake::HangIfAsked();
    const std::string mode = fake::Mode();
    const std::string progress = Setting(settings, "ProgressFile");
    std::ofstream(progress, std::ios::trunc) << "0.8\n";
    // Keeps the progress file at 0.8 long enough for a program that watches it to see that value
    // before it turns to 1.
    if (mode == "slow")
        std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    std::vector<float> input;
    if (!ReadExmPositions(Setting(settings, "FileIn"), input))
        return 2;
    if (mode == "fail")
        return 3;
    if (mode == "noresult")
        return 0;
    // Without a TargetQuadCount the count is 0, for which MakeGrid still lays one quad.
    fake::stGrid grid = fake::MakeGrid(input, std::atoll(Setting(settings, "TargetQuadCount").c_str()));
    fake::ApplyShapeMode(grid, mode);
    const int corners = mode == "triangles" ? 3 : 4;
    const std::uint32_t V = std::uint32_t(grid.positions.size() / 3), F = std::uint32_t(grid.quads.size() / 4);
    std::ofstream out(Setting(settings, "FileOut"), std::ios::binary | std::ios::trunc);
    out.write("0MXE", 4);
    // The second word is the number of chunks that follow, the closing one included: 4, or 3 when
    // the face starts are left out.
    for (std::uint32_t v : {0u, mode == "nochunk" ? 3u : 4u, V, F, F * corners, 0u, 0u, 0u})
        Put(out, v);
    PutChunk(out, 100, mode == "oversize" ? 12 * V + 12 : 12 * V, V);
    out.write(reinterpret_cast<const char*>(grid.positions.data()), std::streamsize(grid.positions.size() * 4));
    // The first node once more fills the 12 extra bytes, so the next chunk still begins where the
    // size says and only size and count disagree.
    if (mode == "oversize")
        out.write(reinterpret_cast<const char*>(grid.positions.data()), 12);
    PutChunk(out, 105, 4 * F * corners, F * corners);
    for (std::uint32_t q = 0; q < F; ++q)
        for (int k = 0; k < corners; ++k)
            Put(out, grid.quads[4 * q + k]);
    if (mode != "nochunk")
    {
        // One start more than there are faces, the last being the end of the final face: 64 quads
        // give 0, 4, ... 256.
        PutChunk(out, 106, 4 * (F + 1), F + 1);
        for (std::uint32_t q = 0; q <= F; ++q)
            Put(out, q * corners);
    }
    PutChunk(out, 99, 0, 0);
    // Closing flushes the file, so a late write error still reaches the exit code, and the
    // progress turns to 1 only after the result is written out.
    out.close();
    std::ofstream(progress, std::ios::trunc) << "1\n";
    return out ? 0 : 4;
}
