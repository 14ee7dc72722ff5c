// The state behind an open ImageFile: the paged file, the parsed element tree and the declared
// extension namespaces. Shared by every node, buffer and reader made from it.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/e57/nodeimpl.h"
#include "platform/e57/pagedfile.h"

namespace e57
{

class ImageFileImpl
{
public:
    // Reads and checks the header, then parses the XML section. Throws E57Exception.
    ImageFileImpl(std::unique_ptr<PagedFile> file, std::string fileName);

    bool isOpen() const { return m_file != nullptr; }
    void close() { m_file.reset(); }
    // The paged file; ErrorImageFileNotOpen after close.
    PagedFile& file();
    const std::string& fileName() const { return m_fileName; }
    const std::shared_ptr<NodeImpl>& root() const { return m_root; }

    void extensionsAdd(const std::string& prefix, const std::string& uri);
    bool extensionsLookupPrefix(const std::string& prefix, std::string& uri) const;

    // Resolves an absolute ("/data3D/0/points") or relative ("pose/rotation") path from `from`.
    // Returns null for a well-formed path that names nothing; throws ErrorBadPathName for a malformed
    // one or one whose prefix is not declared.
    NodeImpl* resolve(NodeImpl* from, const std::string& path) const;
    // The absolute path of a node in the tree.
    static std::string pathName(const NodeImpl* node);

    static constexpr uint64_t kHeaderSize = 48;

private:
    std::unique_ptr<PagedFile> m_file;
    std::string m_fileName;
    std::shared_ptr<NodeImpl> m_root;
    std::vector<std::pair<std::string, std::string>> m_extensions; // prefix, URI
};

} // namespace e57
