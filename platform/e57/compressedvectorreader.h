// Reads the records of a compressed vector block by block into the caller's SourceDestBuffers.
#pragma once

#include <memory>
#include <vector>

#include "platform/e57/node.h"
#include "platform/e57/sourcedestbuffer.h"

namespace e57
{

class CompressedVectorReaderImpl;

class CompressedVectorReader
{
public:
    // Checks the buffers against the prototype (each names a numeric field, once; all have the same
    // capacity; conversions are allowed where needed) and the binary section header against the file.
    // Throws E57Exception: ErrorPathUndefined, ErrorBufferDuplicatePathName, ErrorBufferSizeMismatch,
    // ErrorConversionRequired, ErrorBadCodecs, ErrorBadPrototype, ErrorBadCVHeader, ...
    CompressedVectorReader(const CompressedVectorNode& node, const std::vector<SourceDestBuffer>& dbufs);

    // Fills the buffers with the next records, at most their capacity, and returns how many; 0 once
    // every record was read. A packet that is malformed, or a section that ends before the record
    // count, throws ErrorBadCVPacket.
    unsigned read();
    void close();
    bool isOpen() const;

private:
    std::shared_ptr<CompressedVectorReaderImpl> m_impl;
};

} // namespace e57
