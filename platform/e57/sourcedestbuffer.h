// A caller's array that a CompressedVectorReader fills with the values of one prototype field.
// The buffer does not own the memory; it must outlive every read into it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "platform/e57/e57types.h"
#include "platform/e57/imagefile.h"

namespace e57
{

class SourceDestBuffer
{
    // The representation of an element type; UString for a type that has none.
    template <typename T>
    static constexpr MemoryRepresentation RepresentationOf()
    {
        if constexpr (std::is_same_v<T, int8_t>)
            return Int8;
        else if constexpr (std::is_same_v<T, uint8_t>)
            return UInt8;
        else if constexpr (std::is_same_v<T, int16_t>)
            return Int16;
        else if constexpr (std::is_same_v<T, uint16_t>)
            return UInt16;
        else if constexpr (std::is_same_v<T, int32_t>)
            return Int32;
        else if constexpr (std::is_same_v<T, uint32_t>)
            return UInt32;
        else if constexpr (std::is_same_v<T, int64_t>)
            return Int64;
        else if constexpr (std::is_same_v<T, bool>)
            return Bool;
        else if constexpr (std::is_same_v<T, float>)
            return Real32;
        else if constexpr (std::is_same_v<T, double>)
            return Real64;
        else
            return UString;
    }

public:
    // pathName names the field within the prototype ("cartesianX", "nor:normalX"). capacity is the
    // number of values per read, stride the distance in bytes between them. doConversion allows a
    // change between integer and floating types (floats truncate toward zero, scaled values round to
    // nearest); doScaling delivers scaled integers as raw * scale + offset instead of the raw value.
    // A value the element type cannot hold is an error, never wrapped. Throws ErrorBadBuffer for a
    // null pointer, a zero capacity or a stride smaller than the element.
    template <typename T>
    requires(RepresentationOf<T>() != UString)
        SourceDestBuffer(ImageFile destImageFile, const ustring& pathName, T* b, size_t capacity,
                         bool doConversion = false, bool doScaling = false, size_t stride = sizeof(T))
        : SourceDestBuffer(std::move(destImageFile), pathName, static_cast<void*>(b), RepresentationOf<T>(), sizeof(T),
                           capacity, doConversion, doScaling, stride)
    {
    }

    const ustring& pathName() const { return m_pathName; }
    MemoryRepresentation memoryRepresentation() const { return m_representation; }
    size_t capacity() const { return m_capacity; }
    bool doConversion() const { return m_doConversion; }
    bool doScaling() const { return m_doScaling; }
    size_t stride() const { return m_stride; }
    void* base() const { return m_base; }
    ImageFile destImageFile() const { return m_file; }

private:
    SourceDestBuffer(ImageFile file, const ustring& pathName, void* b, MemoryRepresentation representation,
                     size_t elementSize, size_t capacity, bool doConversion, bool doScaling, size_t stride);

    ImageFile m_file;
    ustring m_pathName;
    void* m_base;
    MemoryRepresentation m_representation;
    size_t m_capacity;
    bool m_doConversion;
    bool m_doScaling;
    size_t m_stride;
};

} // namespace e57
