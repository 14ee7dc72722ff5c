/*
 * Checks a caller's array once, when it is described, so that code walking it by base, stride and
 * capacity can rely on the result.
 */
#include "platform/e57/sourcedestbuffer.h"

#include <limits>

#include "platform/e57/e57exception.h"

namespace e57
{

SourceDestBuffer::SourceDestBuffer(ImageFile file, const ustring& pathName, void* b,
                                   MemoryRepresentation representation, size_t elementSize, size_t capacity,
                                   bool doConversion, bool doScaling, size_t stride)
    : m_file(std::move(file)), m_pathName(pathName), m_base(b), m_representation(representation), m_capacity(capacity),
      m_doConversion(doConversion), m_doScaling(doScaling), m_stride(stride)
{
    if (b == nullptr)
        throw E57Exception(ErrorBadBuffer, "buffer for \"" + pathName + "\" is a null pointer");
    if (capacity == 0)
        throw E57Exception(ErrorBadBuffer, "buffer for \"" + pathName + "\" has no room (capacity 0)");
    // elementSize is a sizeof and so at least 1; passing this check also keeps the division below
    // from dividing by zero.
    if (stride < elementSize)
        throw E57Exception(ErrorBadBuffer, "buffer for \"" + pathName + "\" has a stride of " + std::to_string(stride) +
                                               " bytes, less than its element");
    // Dividing the limit avoids computing capacity * stride, a product that might itself wrap.
    if (capacity > std::numeric_limits<size_t>::max() / stride)
        throw E57Exception(ErrorBadBuffer, "buffer for \"" + pathName + "\" is larger than memory");
}

} // namespace e57
