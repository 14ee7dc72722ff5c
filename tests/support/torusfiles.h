#pragma once
// The torus the import tests and benchmarks read, and writers of its STL, PLY and OBJ files, with a
// buffered writer for files of hundreds of megabytes.

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace importbench
{
// Grid point (i, j) of a torus of ring x tube points, radii 100 and 30.
inline std::array<float, 3> TorusPoint(int i, int j, int ring, int tube)
{
    const double u = 2 * std::numbers::pi * i / ring, v = 2 * std::numbers::pi * j / tube;
    return {float((100 + 30 * std::cos(v)) * std::cos(u)), float((100 + 30 * std::cos(v)) * std::sin(u)),
            float(30 * std::sin(v))};
}

// Writes a file through a memory buffer of about 64 MB; the rest goes out when the writer ends.
class cBufferedFileWriter
{
public:
    explicit cBufferedFileWriter(const std::filesystem::path& path) : m_File(std::fopen(path.c_str(), "wb"))
    {
        m_Buffer.reserve(kFlushSize + (std::size_t(4) << 20));
    }
    ~cBufferedFileWriter()
    {
        Flush();
        if (m_File)
            std::fclose(m_File);
    }
    cBufferedFileWriter(const cBufferedFileWriter&) = delete;
    cBufferedFileWriter& operator=(const cBufferedFileWriter&) = delete;

    void Append(std::string_view bytes)
    {
        m_Buffer.append(bytes);
        if (m_Buffer.size() > kFlushSize)
            Flush();
    }
    void Append(const char* begin, const char* end) { Append(std::string_view(begin, std::size_t(end - begin))); }

private:
    static constexpr std::size_t kFlushSize = std::size_t(60) << 20;

    void Flush()
    {
        if (m_File)
            std::fwrite(m_Buffer.data(), 1, m_Buffer.size(), m_File);
        m_Buffer.clear();
    }

    std::FILE* m_File;
    std::string m_Buffer;
};

// The torus of ring x tube grid points as 2 x ring x tube triangles, (i, j), (i + 1, j),
// (i + 1, j + 1) and (i, j), (i + 1, j + 1), (i, j + 1), with grid point (i, j) at index i x tube + j.
template <typename tTriangle>
void ForEachTorusTriangle(int ring, int tube, tTriangle&& triangle)
{
    auto index = [&](int i, int j) { return std::int32_t((i % ring) * tube + (j % tube)); };
    for (int i = 0; i < ring; ++i)
        for (int j = 0; j < tube; ++j)
        {
            triangle(std::array<std::int32_t, 3>{index(i, j), index(i + 1, j), index(i + 1, j + 1)});
            triangle(std::array<std::int32_t, 3>{index(i, j), index(i + 1, j + 1), index(i, j + 1)});
        }
}

// Numbers separated by spaces after an optional keyword, as one line of a text mesh file.
template <typename tValues>
std::string_view TextLine(char (&text)[128], std::string_view keyword, const tValues& values, int indexBase = 0)
{
    char* at = text;
    for (char c : keyword)
        *at++ = c;
    bool first = keyword.empty();
    for (auto x : values)
    {
        if (!first)
            *at++ = ' ';
        first = false;
        if constexpr (std::is_integral_v<decltype(x)>)
            at = std::to_chars(at, text + sizeof text, x + indexBase).ptr;
        else
            at = std::to_chars(at, text + sizeof text, x).ptr;
    }
    *at++ = '\n';
    return {text, std::size_t(at - text)};
}

// The torus as a PLY file of float positions and faces of a uchar count and int indices, binary
// little-endian or ASCII.
inline void WriteTorusPLY(const std::filesystem::path& path, int ring, int tube, bool binary)
{
    cBufferedFileWriter file(path);
    const std::size_t vertices = std::size_t(ring) * tube;
    file.Append(std::string("ply\nformat ") + (binary ? "binary_little_endian" : "ascii") + " 1.0\nelement vertex " +
                std::to_string(vertices) + "\nproperty float x\nproperty float y\nproperty float z\nelement face " +
                std::to_string(2 * vertices) + "\nproperty list uchar int vertex_indices\nend_header\n");
    char text[128];
    for (int i = 0; i < ring; ++i)
        for (int j = 0; j < tube; ++j)
        {
            const std::array<float, 3> p = TorusPoint(i, j, ring, tube);
            if (binary)
                file.Append(std::string_view(reinterpret_cast<const char*>(p.data()), 12));
            else
                file.Append(TextLine(text, "", p));
        }
    ForEachTorusTriangle(ring, tube, [&](const std::array<std::int32_t, 3>& t) {
        if (binary)
        {
            text[0] = 3;
            std::memcpy(text + 1, t.data(), 12);
            file.Append(std::string_view(text, 13));
        }
        else
            file.Append(TextLine(text, "3 ", t));
    });
}

// The torus as an OBJ file of "v" and "f" lines (indices from 1).
inline void WriteTorusOBJ(const std::filesystem::path& path, int ring, int tube)
{
    cBufferedFileWriter file(path);
    file.Append("# torus\no torus\n");
    char text[128];
    for (int i = 0; i < ring; ++i)
        for (int j = 0; j < tube; ++j)
            file.Append(TextLine(text, "v ", TorusPoint(i, j, ring, tube)));
    ForEachTorusTriangle(ring, tube,
                         [&](const std::array<std::int32_t, 3>& t) { file.Append(TextLine(text, "f ", t, 1)); });
}

// The torus as a binary STL file; every grid point is computed once, so shared corners are
// bit-identical.
inline void WriteTorusSTL(const std::filesystem::path& path, int ring, int tube)
{
    std::vector<std::array<float, 3>> points(std::size_t(ring) * tube);
    for (int i = 0; i < ring; ++i)
        for (int j = 0; j < tube; ++j)
            points[std::size_t(i) * tube + j] = TorusPoint(i, j, ring, tube);
    cBufferedFileWriter file(path);
    char record[84] = {};
    const std::uint32_t count = std::uint32_t(2) * ring * tube;
    std::memcpy(record + 80, &count, 4);
    file.Append(std::string_view(record, 84));
    std::memset(record, 0, sizeof record);
    ForEachTorusTriangle(ring, tube, [&](const std::array<std::int32_t, 3>& t) {
        for (int k = 0; k < 3; ++k)
            std::memcpy(record + 12 + 12 * k, points[std::size_t(t[k])].data(), 12);
        file.Append(std::string_view(record, 50));
    });
}

} // namespace importbench
