/*
 * Builds an ImageFileImpl over a paged file and forwards the calls to it. Copies of an ImageFile
 * share that object, so closing one closes them all. After close() only root() refuses to work
 * here; the file name and the extension prefixes can still be asked for.
 */
#include "platform/e57/imagefile.h"

#include "platform/e57/e57exception.h"
#include "platform/e57/imagefileimpl.h"
#include "platform/e57/node.h"

namespace e57
{

ImageFile::ImageFile(const ustring& fname, const ustring& mode, ReadChecksumPolicy checksumPolicy)
{
    if (mode == "w")
        throw E57Exception(ErrorNotImplemented, "this layer opens E57 files for reading only (use E57Writer)");
    if (mode != "r")
        throw E57Exception(ErrorBadAPIArgument, "open mode \"" + mode + "\" (expected \"r\")");
    // Errors raised while opening get the file name put in front and keep their error code. One
    // whose context already holds the name passes unchanged, so the file is not named twice.
    try
    {
        m_impl = std::make_shared<ImageFileImpl>(std::make_unique<PagedFile>(fname, checksumPolicy), fname);
    }
    catch (const E57Exception& e)
    {
        if (e.context().find(fname) != std::string::npos)
            throw;
        throw E57Exception(e.errorCode(), fname + ": " + e.context());
    }
}

ImageFile::ImageFile(const char* input, uint64_t size, ReadChecksumPolicy checksumPolicy)
    : m_impl(std::make_shared<ImageFileImpl>(std::make_unique<PagedFile>(input, size, checksumPolicy), "<memory>"))
{
}

StructureNode ImageFile::root() const
{
    if (!m_impl->isOpen())
        throw E57Exception(ErrorImageFileNotOpen, "root of the closed file \"" + m_impl->fileName() + "\"");
    return StructureNode(Node(m_impl, m_impl->root().get()));
}

void ImageFile::close() { m_impl->close(); }
bool ImageFile::isOpen() const { return m_impl->isOpen(); }
ustring ImageFile::fileName() const { return m_impl->fileName(); }

void ImageFile::extensionsAdd(const ustring& prefix, const ustring& uri) { m_impl->extensionsAdd(prefix, uri); }

bool ImageFile::extensionsLookupPrefix(const ustring& prefix, ustring& uri) const
{
    return m_impl->extensionsLookupPrefix(prefix, uri);
}

} // namespace e57
