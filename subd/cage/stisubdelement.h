#pragma once
// The common base of the cage elements (vertices, edges, faces): flags, selection state,
// temporary marks and the mirror twin. Elements live inside the surface's element lists and are
// recycled by them: whoever takes one from a list calls Reset before using it.

#include <cstdint>

class cSubDVertex;
class cSubDEdge;
class cSubDFace;

class ST_ISubDElement
{
public:
    // Selection bits: either one counts as selected.
    static constexpr std::uint32_t StateSelected = 1;
    static constexpr std::uint32_t StateSecondSelection = 2;

    virtual ~ST_ISubDElement() = default;

    // Every base field back to its default.
    virtual void Reset();
    virtual void SetTwin(ST_ISubDElement* twin) { m_twin = twin; }
    virtual ST_ISubDElement* GetTwin() const { return m_twin; }
    // Each class answers its own kind with itself and the other two with null.
    virtual cSubDVertex* AsVertex() = 0;
    virtual cSubDEdge* AsEdge() = 0;
    virtual cSubDFace* AsFace() = 0;

    bool IsFixed() const { return m_fixed != 0; }
    void SetFixed(bool flag) { m_fixed = flag ? 1 : 0; }
    void SetFixed() { m_fixed = 1; }
    void ClearFixed() { m_fixed = 0; }
    bool IsVisible() const { return m_visible != 0; }
    void SetVisible(bool flag) { m_visible = flag ? 1 : 0; }
    bool IsCrease() const { return m_crease != 0; }
    void SetCrease(bool flag) { m_crease = flag ? 1 : 0; }
    bool IsMirrored() const { return m_mirrored != 0; }
    void SetMirrored(bool flag) { m_mirrored = flag ? 1 : 0; }

    bool HasState(std::uint32_t mask) const { return (m_state & mask) != 0; }
    void SetState(std::uint32_t mask) { m_state |= mask; }
    void ClearState(std::uint32_t mask) { m_state &= ~mask; }
    void ResetState() { m_state = 0; }
    bool HasMark(std::uint32_t mask) const { return (m_marks & mask) != 0; }
    void SetMark(std::uint32_t mask) { m_marks |= mask; }
    void ClearMark(std::uint32_t mask) { m_marks &= ~mask; }

    std::uint32_t m_id = 0;
    double m_weight = 1.0;
    std::uint8_t m_fixed = 0;
    std::uint8_t m_visible = 1;
    std::uint8_t m_crease = 0;
    std::uint32_t m_state = 0;
    std::uint32_t m_marks = 0;
    std::uint8_t m_mirrored = 0;
    ST_ISubDElement* m_twin = nullptr;
};
