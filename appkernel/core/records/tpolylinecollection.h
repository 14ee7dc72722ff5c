#pragma once
// Collections of polylines (or any geometry) held by value in a vector. A collection owns its
// elements: clearing or destroying it destroys them.

#include <cstdint>
#include <vector>

template <typename T, typename TStore = std::vector<T>>
class tGeomCollection
{
public:
    tGeomCollection() = default;
    tGeomCollection(const tGeomCollection&) = default;
    tGeomCollection& operator=(const tGeomCollection&) = default;
    virtual ~tGeomCollection() = default;

    std::uint32_t GetSize() const { return static_cast<std::uint32_t>(m_Elements.size()); }
    T& operator[](std::uint32_t i) { return m_Elements[i]; }
    const T& operator[](std::uint32_t i) const { return m_Elements[i]; }

    // Appends a copy and answers it; earlier elements may move (their addresses are not kept).
    T& Add(const T& element)
    {
        m_Elements.push_back(element);
        return m_Elements.back();
    }
    void Clear() { m_Elements.clear(); }

    auto begin() { return m_Elements.begin(); }
    auto end() { return m_Elements.end(); }
    auto begin() const { return m_Elements.begin(); }
    auto end() const { return m_Elements.end(); }

protected:
    TStore m_Elements;
};

template <typename T>
class tPolylineCollection : public tGeomCollection<T, std::vector<T>>
{
};
