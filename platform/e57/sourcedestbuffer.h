// A caller's array that a CompressedVectorReader fills with the values of one prototype field.
// The buffer does not own the memory; it must outlive every read into it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/e57/e57types.h"
#include "platform/e57/imagefile.h"

namespace e57 {

class SourceDestBuffer {
public:
    // pathName names the field within the prototype ("cartesianX", "nor:normalX"). capacity is the
    // number of values per read, stride the distance in bytes between them. doConversion allows a
    // change between integer and floating types (floats truncate toward zero, scaled values round to
    // nearest); doScaling delivers scaled integers as raw * scale + offset instead of the raw value.
    // A value the element type cannot hold is an error, never wrapped. Throws ErrorBadBuffer for a
    // null pointer, a zero capacity or a stride smaller than the element.
    SourceDestBuffer(ImageFile destImageFile, const ustring& pathName, int8_t* b, size_t capacity,
                     bool doConversion = false, bool doScaling = false, size_t stride = sizeof(int8_t));
    SourceDestBuffer(ImageFile destImageFile, const ustring& pathName, uint8_t* b, size_t capacity,
                     bool doConversion = false, bool doScaling = false, size_t stride = sizeof(uint8_t));
    SourceDestBuffer(ImageFile destImageFile, const ustring& pathName, int16_t* b, size_t capacity,
                     bool doConversion = false, bool doScaling = false, size_t stride = sizeof(int16_t));
    SourceDestBuffer(ImageFile destImageFile, const ustring& pathName, uint16_t* b, size_t capacity,
                     bool doConversion = false, bool doScaling = false, size_t stride = sizeof(uint16_t));
    SourceDestBuffer(ImageFile destImageFile, const ustring& pathName, int32_t* b, size_t capacity,
                     bool doConversion = false, bool doScaling = false, size_t stride = sizeof(int32_t));
    SourceDestBuffer(ImageFile destImageFile, const ustring& pathName, uint32_t* b, size_t capacity,
                     bool doConversion = false, bool doScaling = false, size_t stride = sizeof(uint32_t));
    SourceDestBuffer(ImageFile destImageFile, const ustring& pathName, int64_t* b, size_t capacity,
                     bool doConversion = false, bool doScaling = false, size_t stride = sizeof(int64_t));
    SourceDestBuffer(ImageFile destImageFile, const ustring& pathName, bool* b, size_t capacity,
                     bool doConversion = false, bool doScaling = false, size_t stride = sizeof(bool));
    SourceDestBuffer(ImageFile destImageFile, const ustring& pathName, float* b, size_t capacity,
                     bool doConversion = false, bool doScaling = false, size_t stride = sizeof(float));
    SourceDestBuffer(ImageFile destImageFile, const ustring& pathName, double* b, size_t capacity,
                     bool doConversion = false, bool doScaling = false, size_t stride = sizeof(double));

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

}  // namespace e57
