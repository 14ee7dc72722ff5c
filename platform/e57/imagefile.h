// An E57 file opened for reading: its element tree and its extension namespaces.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/e57/e57types.h"

namespace e57
{

class ImageFileImpl;
class StructureNode;

class ImageFile
{
public:
    // Opens fname with mode "r" (reading is the only mode), verifying page checksums as policy
    // says. Throws E57Exception when the file cannot be opened or is not a sound E57 file.
    ImageFile(const ustring& fname, const ustring& mode, ReadChecksumPolicy checksumPolicy = ChecksumAll);
    // Reads an E57 file held in memory (size bytes at input, copied).
    ImageFile(const char* input, uint64_t size, ReadChecksumPolicy checksumPolicy = ChecksumAll);

    StructureNode root() const;
    // Releases the file; its nodes and readers then throw ErrorImageFileNotOpen.
    void close();
    bool isOpen() const;
    ustring fileName() const;

    // Declares a namespace prefix so that paths such as "nor:normalX" can be asked for.
    void extensionsAdd(const ustring& prefix, const ustring& uri);
    bool extensionsLookupPrefix(const ustring& prefix, ustring& uri) const;

    bool operator==(const ImageFile& other) const { return m_impl == other.m_impl; }

private:
    friend class Node;
    friend class SourceDestBuffer;
    explicit ImageFile(std::shared_ptr<ImageFileImpl> impl) : m_impl(std::move(impl)) {}
    std::shared_ptr<ImageFileImpl> m_impl;
};

} // namespace e57
