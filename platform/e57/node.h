// Handles onto the elements of an open E57 file. Copies share the element; a handle keeps the
// file's tree alive. Downcasting constructors throw ErrorBadNodeDowncast for the wrong kind.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/e57/e57types.h"
#include "platform/e57/imagefile.h"

namespace e57
{

class ImageFileImpl;
struct NodeImpl;
class CompressedVectorReader;
class SourceDestBuffer;

class Node
{
public:
    NodeType type() const;
    bool isRoot() const;
    Node parent() const;
    // Absolute path from the root, vector children by index ("/data3D/0/points").
    ustring pathName() const;
    ustring elementName() const;
    ImageFile destImageFile() const;

protected:
    friend class ImageFile;
    friend class CompressedVectorReaderImpl;
    Node(std::shared_ptr<ImageFileImpl> file, NodeImpl* impl) : m_file(std::move(file)), m_impl(impl) {}
    Node(const Node& n, NodeType expected);
    static Node Make(std::shared_ptr<ImageFileImpl> file, NodeImpl* impl) { return Node(std::move(file), impl); }
    NodeImpl& impl() const; // throws ErrorImageFileNotOpen after the file was closed
    Node child(const ustring& path) const;
    Node child(int64_t index) const;
    bool defined(const ustring& path) const;

    std::shared_ptr<ImageFileImpl> m_file;
    NodeImpl* m_impl;
};

class StructureNode : public Node
{
public:
    explicit StructureNode(const Node& n) : Node(n, TypeStructure) {}
    int64_t childCount() const;
    bool isDefined(const ustring& pathName) const { return defined(pathName); }
    Node get(int64_t index) const { return child(index); }
    Node get(const ustring& pathName) const { return child(pathName); }
};

class VectorNode : public Node
{
public:
    explicit VectorNode(const Node& n) : Node(n, TypeVector) {}
    int64_t childCount() const;
    bool isDefined(const ustring& pathName) const { return defined(pathName); }
    Node get(int64_t index) const { return child(index); }
    Node get(const ustring& pathName) const { return child(pathName); }
};

class CompressedVectorNode : public Node
{
public:
    explicit CompressedVectorNode(const Node& n) : Node(n, TypeCompressedVector) {}
    // The number of records.
    int64_t childCount() const;
    Node prototype() const;
    VectorNode codecs() const;
    // A reader that fills the given buffers block by block; see CompressedVectorReader.
    CompressedVectorReader reader(const std::vector<SourceDestBuffer>& dbufs) const;
};

class IntegerNode : public Node
{
public:
    explicit IntegerNode(const Node& n) : Node(n, TypeInteger) {}
    int64_t value() const;
    int64_t minimum() const;
    int64_t maximum() const;
};

class ScaledIntegerNode : public Node
{
public:
    explicit ScaledIntegerNode(const Node& n) : Node(n, TypeScaledInteger) {}
    int64_t rawValue() const;
    double scaledValue() const; // raw value * scale + offset
    int64_t minimum() const;
    int64_t maximum() const;
    double scaledMinimum() const;
    double scaledMaximum() const;
    double scale() const;
    double offset() const;
};

class FloatNode : public Node
{
public:
    explicit FloatNode(const Node& n) : Node(n, TypeFloat) {}
    double value() const;
    FloatPrecision precision() const;
    double minimum() const;
    double maximum() const;
};

class StringNode : public Node
{
public:
    explicit StringNode(const Node& n) : Node(n, TypeString) {}
    ustring value() const;
};

} // namespace e57
