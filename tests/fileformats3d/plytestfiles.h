/*
 * Turns a description of a small mesh into the bytes of a PLY file. MakePly writes the text header
 * straight from an stPlySpec, then sends each vertex and face value through one cPlyBytes, which
 * renders it as text or as raw bytes in the chosen byte order, and returns header and body joined.
 * Counts and type names go into the header without being checked against the data, so a spec can
 * describe a file whose header and body disagree.
 */
#pragma once
// PLY files built in memory for the PLY reader tests, in every encoding.

#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

enum class ePlyEncoding
{
    Ascii,
    LittleEndian,
    BigEndian
};

struct stPlySpec
{
    ePlyEncoding encoding = ePlyEncoding::Ascii;
    bool doubles = false;
    std::vector<std::array<double, 3>> vertices;
    std::vector<std::vector<std::int64_t>> faces;
    // An empty name leaves the face element out of the header, but rows in faces are still written
    // to the body.
    std::string faceElement = "face";
    std::string countType = "uchar";
    std::string indexType = "int";
    // Normals and colours behind each position, and a flag byte behind each face.
    bool extras = false;
    // Declared counts when they should differ from the data.
    std::int64_t vertexCount = -1;
    // A negative value here or in vertexCount stands for the real number of rows, so 0 can be
    // declared over data that is not empty.
    std::int64_t faceCount = -1;
};

class cPlyBytes
{
public:
    explicit cPlyBytes(ePlyEncoding e) : m_Encoding(e) {}

    // The last flag matters only for ASCII, where it ends the line instead of adding a blank;
    // binary values follow each other without separators.
    template <typename T>
    void Put(T value, bool last = false)
    {
        if (m_Encoding == ePlyEncoding::Ascii)
        {
            if constexpr (sizeof(T) == 1)
                m_Text += std::to_string(static_cast<int>(value));
            else if constexpr (std::is_floating_point_v<T>)
            {
                char buffer[64];
                // Seventeen significant digits are enough to read a finite double back exactly.
                std::snprintf(buffer, sizeof buffer, "%.17g", static_cast<double>(value));
                m_Text += buffer;
            }
            else
                m_Text += std::to_string(value);
            m_Text += last ? "\n" : " ";
            return;
        }
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        // The copied bytes are in host order and count as little-endian, so the host must be
        // little-endian. Swapping the ends turns a 32-bit 1 from 01 00 00 00 into 00 00 00 01.
        if (m_Encoding == ePlyEncoding::BigEndian)
            for (size_t i = 0; i < sizeof(T) / 2; ++i)
                std::swap(bytes[i], bytes[sizeof(T) - 1 - i]);
        m_Text.append(reinterpret_cast<const char*>(bytes), sizeof(T));
    }
    // A list count or index of the named type.
    void PutTyped(const std::string& type, std::int64_t v, bool last)
    {
        // The casts keep the low bits, so an index of -1 is written as 255 for uchar. A type name
        // not listed here is written as a signed 32-bit value.
        if (type == "uchar" || type == "uint8")
            Put(static_cast<std::uint8_t>(v), last);
        else if (type == "ushort" || type == "uint16")
            Put(static_cast<std::uint16_t>(v), last);
        else if (type == "short" || type == "int16")
            Put(static_cast<std::int16_t>(v), last);
        else if (type == "uint" || type == "uint32")
            Put(static_cast<std::uint32_t>(v), last);
        else
            Put(static_cast<std::int32_t>(v), last);
    }
    std::string& Text() { return m_Text; }

private:
    ePlyEncoding m_Encoding;
    std::string m_Text;
};

inline std::string MakePly(const stPlySpec& s)
{
    const char* format = s.encoding == ePlyEncoding::Ascii          ? "ascii"
                         : s.encoding == ePlyEncoding::LittleEndian ? "binary_little_endian"
                                                                    : "binary_big_endian";
    const std::string coordinate = s.doubles ? "double" : "float";
    std::string header = "ply\nformat " + std::string(format) + " 1.0\ncomment made by a test\n";
    header +=
        "element vertex " + std::to_string(s.vertexCount < 0 ? std::int64_t(s.vertices.size()) : s.vertexCount) + "\n";
    header += "property " + coordinate + " x\nproperty " + coordinate + " y\nproperty " + coordinate + " z\n";
    if (s.extras)
        header += "property float nx\nproperty float ny\nproperty float nz\n"
                  "property uchar red\nproperty uchar green\nproperty uchar blue\n";
    if (!s.faceElement.empty())
    {
        header += "element " + s.faceElement + " " +
                  std::to_string(s.faceCount < 0 ? std::int64_t(s.faces.size()) : s.faceCount) + "\n";
        header += "property list " + s.countType + " " + s.indexType + " vertex_indices\n";
        if (s.extras)
            header += "property uchar flags\n";
    }
    header += "end_header\n";
    cPlyBytes body(s.encoding);
    for (const auto& v : s.vertices)
    {
        for (int k = 0; k < 3; ++k)
        {
            // With extras the row goes on with normal and colour, so the line ends after blue and
            // not after z.
            const bool last = k == 2 && !s.extras;
            if (s.doubles)
                body.Put(v[k], last);
            else
                body.Put(static_cast<float>(v[k]), last);
        }
        if (s.extras)
        {
            body.Put(0.0f);
            body.Put(0.0f);
            body.Put(1.0f);
            body.Put(std::uint8_t(255));
            body.Put(std::uint8_t(0));
            body.Put(std::uint8_t(7), true);
        }
    }
    for (const auto& f : s.faces)
    {
        // An empty face consists of its count alone, so the count has to end the line. A triangle
        // gives "3 0 1 2" with the line end after the last index.
        body.PutTyped(s.countType, static_cast<std::int64_t>(f.size()), f.empty() && !s.extras);
        for (size_t k = 0; k < f.size(); ++k)
            body.PutTyped(s.indexType, f[k], k + 1 == f.size() && !s.extras);
        if (s.extras)
            body.Put(std::uint8_t(1), true);
    }
    return header + body.Text();
}
