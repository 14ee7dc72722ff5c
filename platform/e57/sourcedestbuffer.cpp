#include "platform/e57/sourcedestbuffer.h"

#include <limits>

#include "platform/e57/e57exception.h"

namespace e57 {

SourceDestBuffer::SourceDestBuffer(ImageFile file, const ustring& pathName, void* b, MemoryRepresentation representation,
                                   size_t elementSize, size_t capacity, bool doConversion, bool doScaling, size_t stride)
    : m_file(std::move(file)), m_pathName(pathName), m_base(b), m_representation(representation), m_capacity(capacity),
      m_doConversion(doConversion), m_doScaling(doScaling), m_stride(stride)
{
    if (b == nullptr)
        throw E57Exception(ErrorBadBuffer, "buffer for \"" + pathName + "\" is a null pointer");
    if (capacity == 0)
        throw E57Exception(ErrorBadBuffer, "buffer for \"" + pathName + "\" has no room (capacity 0)");
    if (stride < elementSize)
        throw E57Exception(ErrorBadBuffer, "buffer for \"" + pathName + "\" has a stride of " + std::to_string(stride) +
                                               " bytes, less than its element");
    if (capacity > std::numeric_limits<size_t>::max() / stride)
        throw E57Exception(ErrorBadBuffer, "buffer for \"" + pathName + "\" is larger than memory");
}

#define E57_SOURCE_DEST_BUFFER(T, REPRESENTATION)                                                          \
    SourceDestBuffer::SourceDestBuffer(ImageFile destImageFile, const ustring& pathName, T* b, size_t capacity, \
                                       bool doConversion, bool doScaling, size_t stride)                    \
        : SourceDestBuffer(std::move(destImageFile), pathName, static_cast<void*>(b), REPRESENTATION, sizeof(T), \
                           capacity, doConversion, doScaling, stride)                                       \
    {                                                                                                        \
    }

E57_SOURCE_DEST_BUFFER(int8_t, Int8)
E57_SOURCE_DEST_BUFFER(uint8_t, UInt8)
E57_SOURCE_DEST_BUFFER(int16_t, Int16)
E57_SOURCE_DEST_BUFFER(uint16_t, UInt16)
E57_SOURCE_DEST_BUFFER(int32_t, Int32)
E57_SOURCE_DEST_BUFFER(uint32_t, UInt32)
E57_SOURCE_DEST_BUFFER(int64_t, Int64)
E57_SOURCE_DEST_BUFFER(bool, Bool)
E57_SOURCE_DEST_BUFFER(float, Real32)
E57_SOURCE_DEST_BUFFER(double, Real64)

#undef E57_SOURCE_DEST_BUFFER

}  // namespace e57
