#pragma once
// How the fields of an interleaved vertex record lie in a vertex buffer, for OpenGL's arrays.
// Positions, colours and normals use their own client arrays at their own offsets; generic
// attributes take consecutive indices and sit packed one after another from offset 0, in the
// order they were added.
#include <cstdint>
#include <vector>

#include "render/glextensions.h"

struct stVertexAttribute
{
    static constexpr std::uint32_t KindGeneric = 0;
    static constexpr std::uint32_t KindPosition = 1;
    static constexpr std::uint32_t KindColour = 2;
    static constexpr std::uint32_t KindNormal = 3;

    std::uint32_t kind;
    GLenum type;
    std::uint32_t count;
    std::uint32_t normalised; // used as a bool
    std::uint32_t offset;
};

class cVertexLayout
{
public:
    // The tVertex<float> record: 48 bytes, position at 0, normal at 16, colour bytes at 40.
    static constexpr std::uint32_t kVertexStride = 48;
    static constexpr std::uint32_t kColourOffset = 40;

    // Position, colour and normal of tVertex<float>.
    static cVertexLayout MakeVertexLayout();

    void AddFloat3(std::uint32_t kind, std::uint32_t offset);
    // Red, green and blue bytes of the record's colour; alpha is never given to OpenGL.
    void AddColourBytes();
    void Add(const stVertexAttribute& attribute) { m_Attributes.push_back(attribute); }

    // Enables and points every attribute at the buffer bound to GL_ARRAY_BUFFER.
    void Apply() const;
    // Enable and point only the first attribute of their kind (nothing when the layout has none).
    void EnablePositions() const;
    void EnableNormals() const;
    void EnableColours() const;
    // Disables every array Apply enables.
    void Disable() const;

    const std::vector<stVertexAttribute>& GetAttributes() const { return m_Attributes; }
    std::uint32_t GetStride() const { return m_Stride; }
    void SetStride(std::uint32_t stride) { m_Stride = stride; }

private:
    void ApplyClientArray(const stVertexAttribute& a) const;
    void EnableFirst(std::uint32_t kind) const;

    std::vector<stVertexAttribute> m_Attributes;
    std::uint32_t m_Stride = 0;
};
