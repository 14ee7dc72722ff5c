#include "appkernel/fileformatslib/3d/plytrianglebody.h"

#include <atomic>
#include <bit>
#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include <fcntl.h>
#include <unistd.h>

#include "appkernel/core/interfaces/itrianglecontainer.h"
#include "appkernel/core/interfaces/ivertexcontainer.h"
#include "appkernel/core/mesh/cmesh.h"

namespace
{

constexpr std::uint32_t kVertexRowBytes = 3 * sizeof(float);
constexpr std::uint32_t kFaceRowBytes = 1 + 3 * sizeof(std::int32_t);

// A read-only descriptor, closed with the object.
class cFileHandle
{
public:
    explicit cFileHandle(const std::string& path) : m_Fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~cFileHandle()
    {
        if (m_Fd >= 0)
            ::close(m_Fd);
    }
    cFileHandle(const cFileHandle&) = delete;
    cFileHandle& operator=(const cFileHandle&) = delete;
    int Get() const { return m_Fd; }

private:
    int m_Fd;
};

// Rows [first, end) of the block with the given serial (0: none), as one thread last read them,
// at bytes. Plain data, so that the look-up of every row reads it without a guard; the bytes are
// owned by t_RowBytes, touched only when the window moves, and stay with the thread for the next
// import.
struct stRowWindow
{
    std::uint64_t serial;
    std::uint32_t first;
    std::uint32_t end;
    std::uint8_t* bytes;
};
thread_local stRowWindow t_RowWindow{0, 0, 0, nullptr};
thread_local std::unique_ptr<std::uint8_t[]> t_RowBytes;
std::atomic<std::uint64_t> g_LastRowBlockSerial{0};

// The rows of one block of the body, read by the threads of a parallel loop: each thread reads the
// rows it asks for in windows of its own, so the block is read in parallel and never held whole.
// A loop's range asks for its rows in order, so one window read serves many rows.
class cRowBlock
{
public:
    cRowBlock(int fd, std::uint64_t offset, std::uint32_t rowBytes, std::uint32_t rows)
        : m_Fd(fd), m_Offset(offset), m_RowBytes(rowBytes), m_Rows(rows), m_Serial(++g_LastRowBlockSerial)
    {
    }

    // The bytes of row r < rows, valid until this thread asks for a row outside its window; null
    // (and Failed() from then on) when the file no longer holds the row.
    const std::uint8_t* Row(std::uint32_t r) const
    {
        stRowWindow& w = t_RowWindow;
        if (w.serial != m_Serial || r < w.first || r >= w.end)
            if (!Fill(w, r))
                return nullptr;
        return w.bytes + std::size_t(r - w.first) * m_RowBytes;
    }
    bool Failed() const { return m_Failed.load(std::memory_order_relaxed); }

private:
    static constexpr std::size_t kWindowBytes = std::size_t(64) << 10;

    // Out of line: it runs once a window, and inlined it would make Row too large to inline into
    // the row callbacks, which call it once a row.
    [[gnu::noinline]] bool Fill(stRowWindow& w, std::uint32_t r) const
    {
        w.serial = 0;
        if (!t_RowBytes)
            t_RowBytes.reset(new (std::nothrow) std::uint8_t[kWindowBytes]);
        w.bytes = t_RowBytes.get();
        const std::uint32_t count = std::min<std::uint32_t>(std::uint32_t(kWindowBytes / m_RowBytes), m_Rows - r);
        if (!w.bytes || !ReadAt(w.bytes, std::size_t(count) * m_RowBytes, m_Offset + std::uint64_t(r) * m_RowBytes))
        {
            m_Failed.store(true, std::memory_order_relaxed);
            return false;
        }
        w.serial = m_Serial;
        w.first = r;
        w.end = r + count;
        return true;
    }
    bool ReadAt(std::uint8_t* to, std::size_t n, std::uint64_t at) const
    {
        while (n > 0)
        {
            const ssize_t got = ::pread(m_Fd, to, n, static_cast<off_t>(at));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return false;
            to += got;
            n -= std::size_t(got);
            at += std::uint64_t(got);
        }
        return true;
    }

    int m_Fd;
    std::uint64_t m_Offset;
    std::uint32_t m_RowBytes;
    std::uint32_t m_Rows;
    std::uint64_t m_Serial;
    mutable std::atomic<bool> m_Failed{false};
};

template <typename tIndex>
bool AppendFaces(cMesh& mesh, const cRowBlock& rows, std::uint32_t count, std::atomic<bool>& otherCount)
{
    return mesh.AppendTriangles(count, [&](std::uint32_t r, std::int64_t idx[3]) {
        idx[0] = idx[1] = idx[2] = -1;
        const std::uint8_t* row = rows.Row(r);
        if (!row)
            return;
        if (row[0] != 3)
        {
            otherCount.store(true, std::memory_order_relaxed);
            return;
        }
        tIndex corners[3];
        std::memcpy(corners, row + 1, sizeof corners);
        for (int k = 0; k < 3; ++k)
            idx[k] = static_cast<std::int64_t>(corners[k]);
    });
}

} // namespace

std::optional<stPlyTriangleLayout> FindPlyTriangleLayout(const tinyply::PlyFile& file, std::uint64_t bodyStart,
                                                         std::uint64_t fileBytes)
{
    using tinyply::Type;
    // The rows are copied as they lie, so only a host of the file's byte order takes this path.
    if (std::endian::native != std::endian::little || !file.is_binary_little_endian_file() || bodyStart > fileBytes)
        return std::nullopt;
    const std::vector<tinyply::PlyElement> elements = file.get_elements();
    if (elements.size() != 2 || elements[0].name != "vertex" || elements[1].name != "face")
        return std::nullopt;
    const std::vector<tinyply::PlyProperty>& position = elements[0].properties;
    if (position.size() != 3)
        return std::nullopt;
    for (int k = 0; k < 3; ++k)
        if (position[k].name != std::string(1, char('x' + k)) || position[k].isList ||
            position[k].propertyType != Type::FLOAT32)
            return std::nullopt;
    const std::vector<tinyply::PlyProperty>& face = elements[1].properties;
    if (face.size() != 1 || (face[0].name != "vertex_indices" && face[0].name != "vertex_index") || !face[0].isList ||
        face[0].listType != Type::UINT8 ||
        (face[0].propertyType != Type::INT32 && face[0].propertyType != Type::UINT32))
        return std::nullopt;
    // Counts a mesh cannot index would not be taken by the other path either.
    const std::uint64_t vertices = elements[0].size, faces = elements[1].size;
    if (vertices >= std::numeric_limits<std::uint32_t>::max() || faces >= std::numeric_limits<std::uint32_t>::max())
        return std::nullopt;
    if (vertices * kVertexRowBytes + faces * kFaceRowBytes > fileBytes - bodyStart)
        return std::nullopt;
    return stPlyTriangleLayout{bodyStart, static_cast<std::uint32_t>(vertices), static_cast<std::uint32_t>(faces),
                               face[0].propertyType == Type::UINT32};
}

ePlyTriangleRead ReadPlyTriangleBody(cMesh& mesh, const std::string& path, const stPlyTriangleLayout& layout)
{
    const cFileHandle file(path);
    if (file.Get() < 0)
        return ePlyTriangleRead::Unreadable;
    const unsigned vertexBase = mesh.GetVertexCount(), triangleBase = mesh.GetTriangleCount();
    const auto undo = [&](ePlyTriangleRead outcome) {
        mesh.GetVertexContainer()->Resize(vertexBase);
        if (mesh.GetTriangleContainer())
            mesh.GetTriangleContainer()->Resize(triangleBase);
        return outcome;
    };

    const cRowBlock positions(file.Get(), layout.bodyStart, kVertexRowBytes, layout.vertices);
    if (!mesh.AppendPositions(layout.vertices,
                              [&](std::uint32_t i, float xyz[3]) {
                                  const std::uint8_t* row = positions.Row(i);
                                  if (row)
                                      std::memcpy(xyz, row, kVertexRowBytes);
                                  else
                                      xyz[0] = xyz[1] = xyz[2] = 0.0f;
                              }) ||
        positions.Failed())
        return undo(ePlyTriangleRead::Unreadable);

    const cRowBlock faces(file.Get(), layout.bodyStart + std::uint64_t(layout.vertices) * kVertexRowBytes,
                          kFaceRowBytes, layout.faces);
    std::atomic<bool> otherCount{false};
    const bool appended = layout.unsignedIndices ? AppendFaces<std::uint32_t>(mesh, faces, layout.faces, otherCount)
                                                 : AppendFaces<std::int32_t>(mesh, faces, layout.faces, otherCount);
    if (otherCount.load(std::memory_order_relaxed))
        return undo(ePlyTriangleRead::NotTriangles);
    if (!appended || faces.Failed())
        return undo(ePlyTriangleRead::Unreadable);
    return ePlyTriangleRead::Read;
}
