/*
 * Checks the 48-byte header, loads the XML section into an element tree, and then answers path and
 * prefix queries on that tree. The constructor does all the parsing, so an object that exists has
 * passed every header check. Closing drops only the paged file: the tree and the prefixes stay in
 * memory, and file() is where use after closing is refused. Prefixes found in the XML and those
 * added later share one list, which resolve() consults for prefixed names.
 */
#include "platform/e57/imagefileimpl.h"

#include <cstring>

#include "platform/e57/e57exception.h"
#include "platform/e57/xmlsectionparser.h"

namespace e57
{
namespace
{

uint32_t Le32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
uint64_t Le64(const uint8_t* p)
{
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

// Tests the half-open range begin .. end - 1, so the parts of a prefixed name can be checked in
// place: "nor:normalX" is tested as 0 to 3 and 4 to 11. An empty range is not a name, which
// rejects ":x" and "nor:".
bool IsName(const std::string& s, size_t begin, size_t end)
{
    if (begin >= end || !IsNameStart(s[begin]))
        return false;
    for (size_t i = begin + 1; i < end; ++i)
        if (!IsNameChar(s[i]))
            return false;
    return true;
}

} // namespace

ImageFileImpl::ImageFileImpl(std::unique_ptr<PagedFile> file, std::string fileName)
    : m_file(std::move(file)), m_fileName(std::move(fileName))
{
    // Comes before the header is read, so that the 48 bytes are known to exist.
    if (m_file->physicalLength() < PagedFile::kPageSize)
        throw E57Exception(ErrorBadFileLength, "the file is shorter than one page");
    uint8_t h[kHeaderSize];
    m_file->readLogical(0, h, kHeaderSize);
    if (std::memcmp(h, "ASTM-E57", 8) != 0)
        throw E57Exception(ErrorBadFileSignature, "the file does not start with \"ASTM-E57\"");
    const uint32_t major = Le32(h + 8);
    const uint32_t minor = Le32(h + 12);
    if (major != 1)
        throw E57Exception(ErrorUnknownFileVersion, "file version " + std::to_string(major) + "." +
                                                        std::to_string(minor) + " (only 1.x is read)");
    const uint64_t length = Le64(h + 16);
    const uint64_t xmlOffset = Le64(h + 24);
    const uint64_t xmlLength = Le64(h + 32);
    const uint64_t pageSize = Le64(h + 40);
    if (pageSize != PagedFile::kPageSize)
        throw E57Exception(ErrorBadFileLength,
                           "page size " + std::to_string(pageSize) + " in the header (expected 1024)");
    // The stored length must match exactly; a single missing or extra byte is refused before any
    // offset is used.
    if (length != m_file->physicalLength())
        throw E57Exception(ErrorBadFileLength,
                           "the header gives a length of " + std::to_string(length) + " bytes but the file has " +
                               std::to_string(m_file->physicalLength()) + " (truncated or extended file)");
    // The header stores a physical offset, which counts checksum bytes, while the XML length
    // counts logical bytes. The offset is converted so that the two can be compared and read
    // together.
    const uint64_t xmlLogical = PagedFile::physicalToLogical(xmlOffset, ErrorBadFileLength, "XML section offset");
    // The length is compared with what remains after the offset, because a sum of offset and
    // length could wrap around for a huge length and seem to fit.
    if (xmlOffset >= length || xmlLength > m_file->logicalLength() - xmlLogical)
        throw E57Exception(ErrorBadFileLength, "the XML section (offset " + std::to_string(xmlOffset) + ", length " +
                                                   std::to_string(xmlLength) + ") lies past the end of the file");
    if (xmlLength == 0)
        throw E57Exception(ErrorBadXMLFormat, "the XML section is empty");
    std::vector<char> xml(xmlLength);
    m_file->readLogical(xmlLogical, xml.data(), xmlLength);
    ParsedXmlSection parsed = ParseXmlSection(xml.data(), xml.size(), length);
    m_root = std::move(parsed.root);
    m_extensions = std::move(parsed.namespaces);
}

PagedFile& ImageFileImpl::file()
{
    if (!m_file)
        throw E57Exception(ErrorImageFileNotOpen, "the image file \"" + m_fileName + "\" was closed");
    return *m_file;
}

void ImageFileImpl::extensionsAdd(const std::string& prefix, const std::string& uri)
{
    if (!IsName(prefix, 0, prefix.size()) || prefix.find(':') != std::string::npos)
        throw E57Exception(ErrorBadAPIArgument, "\"" + prefix + "\" is not a valid namespace prefix");
    if (uri.empty())
        throw E57Exception(ErrorBadAPIArgument, "empty namespace URI for prefix \"" + prefix + "\"");
    std::string existing;
    // A prefix can be declared once, even with the same URI. If the file's own XML already
    // declares "nor", adding it again throws, so callers that do not know should look it up first.
    if (extensionsLookupPrefix(prefix, existing))
        throw E57Exception(ErrorDuplicateNamespacePrefix, "prefix \"" + prefix + "\" is already declared");
    // A second prefix for a URI is accepted: refusing it would fail files that declare a known
    // extension under a prefix of their own.
    m_extensions.emplace_back(prefix, uri);
}

bool ImageFileImpl::extensionsLookupPrefix(const std::string& prefix, std::string& uri) const
{
    for (const auto& [p, u] : m_extensions)
        if (p == prefix)
        {
            uri = u;
            return true;
        }
    return false;
}

NodeImpl* ImageFileImpl::resolve(NodeImpl* from, const std::string& path) const
{
    if (path.empty())
        throw E57Exception(ErrorBadPathName, "empty path name");
    NodeImpl* node = from;
    size_t pos = 0;
    if (path[0] == '/')
    {
        // A leading slash restarts at the root whatever `from` is, and "/" alone is the root
        // itself.
        node = m_root.get();
        pos = 1;
        if (path.size() == 1)
            return node;
    }
    // Once a step finds nothing, the walk stops but the loop goes on, so the rest of the path is
    // still checked. "nosuch//x" therefore throws instead of returning null.
    bool undefined = false;
    // The bound includes path.size() so that a trailing slash is caught: for "a/" the second round
    // starts at 2, finds an empty element and throws. For "a" the next position is 2, past the
    // size of 1, and the loop ends.
    while (pos <= path.size())
    {
        size_t end = path.find('/', pos);
        if (end == std::string::npos)
            end = path.size();
        if (end == pos)
            throw E57Exception(ErrorBadPathName, "\"" + path + "\" has an empty element name");
        const std::string element = path.substr(pos, end - pos);
        // All digits means an index. Names cannot start with a digit, so the two never clash.
        const bool isIndex = element.find_first_not_of("0123456789") == std::string::npos;
        if (!isIndex)
        {
            const size_t colon = element.find(':');
            if (colon == std::string::npos)
            {
                if (!IsName(element, 0, element.size()))
                    throw E57Exception(ErrorBadPathName, "\"" + path + "\" holds the invalid name \"" + element + "\"");
            }
            else
            {
                std::string uri;
                if (!IsName(element, 0, colon) || !IsName(element, colon + 1, element.size()))
                    throw E57Exception(ErrorBadPathName, "\"" + path + "\" holds the invalid name \"" + element + "\"");
                if (!extensionsLookupPrefix(element.substr(0, colon), uri))
                    throw E57Exception(ErrorBadPathName, "\"" + path + "\" uses the undeclared namespace prefix \"" +
                                                             element.substr(0, colon) + "\"");
            }
        }
        if (!undefined)
        {
            NodeImpl* next = nullptr;
            // Only these two types are descended into; a path that continues below any other
            // element names nothing.
            if (node->type == TypeStructure || node->type == TypeVector)
            {
                if (isIndex)
                {
                    // Eighteen digits always fit in 64 bits, so stoull cannot throw out of range.
                    // A longer index counts as undefined.
                    if (element.size() <= 18)
                    {
                        const uint64_t index = std::stoull(element);
                        if (index < node->children.size())
                            next = node->children[index].get();
                    }
                }
                else
                {
                    next = const_cast<NodeImpl*>(node->findChild(element));
                }
            }
            if (next == nullptr)
                undefined = true;
            else
                node = next;
        }
        pos = end + 1;
    }
    return undefined ? nullptr : node;
}

// Climbs from the node to the root, putting each element in front: "/points", then "/0/points",
// then "/data3D/0/points".
std::string ImageFileImpl::pathName(const NodeImpl* node)
{
    if (node->parent == nullptr)
        return "/";
    std::string path;
    for (const NodeImpl* n = node; n->parent != nullptr; n = n->parent)
    {
        std::string element = n->name;
        // Children of a Vector are addressed by position, found by comparing pointers, since their
        // names need not differ. The cost grows with the number of siblings.
        if (n->parent->type == TypeVector)
        {
            const auto& siblings = n->parent->children;
            for (size_t i = 0; i < siblings.size(); ++i)
                if (siblings[i].get() == n)
                    element = std::to_string(i);
        }
        path.insert(0, "/" + element);
    }
    return path;
}

} // namespace e57
