#pragma once
// Native NURBS files built byte by byte, as the file's layout stands: a header and records of
// W x H points (U in the outer loop) with their knots.

#include <cstdint>
#include <cstring>
#include <vector>

#include "subd/stream/zdnurbsfile.h"

class cZDNurbsBytes
{
public:
    explicit cZDNurbsBytes(std::uint32_t count, std::uint32_t magic = kZDNurbsMagic)
    {
        for (const std::uint32_t v : {magic, 7u, 9u, count})
            U32(v);
    }
    // A record whose point (u, v) is (u * 10, v * 10, u * v) millimetres, clamped uniform knots of
    // the given orders.
    cZDNurbsBytes& Record(std::uint32_t w, std::uint32_t h, std::uint32_t uOrder, std::uint32_t vOrder)
    {
        for (const std::uint32_t v : {1u, 2u, w, h})
            U32(v);
        for (std::uint32_t u = 0; u < w; ++u)
            for (std::uint32_t v = 0; v < h; ++v)
                for (const double c : {10.0 * u, 10.0 * v, double(u * v)})
                    F64(c);
        Knots(w, uOrder);
        Knots(h, vOrder);
        return *this;
    }
    void U32(std::uint32_t v) { Append(&v, sizeof v); }
    void F64(double v) { Append(&v, sizeof v); }
    const std::vector<std::uint8_t>& Bytes() const { return m_Bytes; }

private:
    void Knots(std::uint32_t n, std::uint32_t order)
    {
        U32(n + order);
        for (std::uint32_t i = 0; i < n + order; ++i)
            F64(i < order ? 0.0 : i >= n ? 1.0 : double(i - order + 1) / (n - order + 1));
    }
    void Append(const void* p, std::size_t n)
    {
        const auto* b = static_cast<const std::uint8_t*>(p);
        m_Bytes.insert(m_Bytes.end(), b, b + n);
    }
    std::vector<std::uint8_t> m_Bytes;
};
