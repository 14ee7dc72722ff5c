// Parses the XML section of an E57 file with Xerces-C (SAX2) into the element tree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/e57/nodeimpl.h"

namespace e57
{

struct ParsedXmlSection
{
    std::shared_ptr<NodeImpl> root;
    std::vector<std::pair<std::string, std::string>> namespaces; // prefix, URI declared on the root
};

// Throws ErrorXMLParser for XML that is not well formed, ErrorBadXMLFormat for XML that is not an
// E57 tree (wrong root, unknown or missing type, bad numbers, values outside their bounds, binary
// sections outside physicalFileLength), ErrorXMLParserInit when Xerces cannot start.
ParsedXmlSection ParseXmlSection(const char* xml, size_t size, uint64_t physicalFileLength);

} // namespace e57
