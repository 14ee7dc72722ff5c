/*
 * Implements the element handles: a shared pointer to the file's state plus a raw pointer to an
 * element of its tree. The shared pointer must travel with every new handle, because it alone
 * keeps the element alive. Accessors go through impl(), which refuses a closed file, and then read
 * the fields that belong to their type. The downcasting constructors make sure beforehand that
 * those fields are the right ones.
 */
#include "platform/e57/node.h"

#include "platform/e57/compressedvectorreader.h"
#include "platform/e57/e57exception.h"
#include "platform/e57/imagefileimpl.h"

namespace e57
{
namespace
{

const char* TypeName(NodeType t)
{
    switch (t)
    {
    case TypeStructure:
        return "Structure";
    case TypeVector:
        return "Vector";
    case TypeCompressedVector:
        return "CompressedVector";
    case TypeInteger:
        return "Integer";
    case TypeScaledInteger:
        return "ScaledInteger";
    case TypeFloat:
        return "Float";
    case TypeString:
        return "String";
    case TypeBlob:
        return "Blob";
    }
    return "unknown";
}

} // namespace

// Reads the type directly instead of through impl(), so the conversion itself does not need an
// open file.
Node::Node(const Node& n, NodeType expected) : m_file(n.m_file), m_impl(n.m_impl)
{
    if (m_impl->type != expected)
        throw E57Exception(ErrorBadNodeDowncast, "element " + ImageFileImpl::pathName(m_impl) + " is a " +
                                                     TypeName(m_impl->type) + ", not a " + TypeName(expected));
}

// The tree outlives closing, so the pointer is still valid here and can supply the path for the
// message.
NodeImpl& Node::impl() const
{
    if (!m_file->isOpen())
        throw E57Exception(ErrorImageFileNotOpen, "element " + ImageFileImpl::pathName(m_impl) + " of a closed file");
    return *m_impl;
}

NodeType Node::type() const { return impl().type; }
bool Node::isRoot() const { return impl().parent == nullptr; }

Node Node::parent() const
{
    NodeImpl& n = impl();
    // The root is its own parent, so a loop that climbs must stop at isRoot() and not wait for a
    // null.
    return Node(m_file, n.parent ? n.parent : &n);
}

ustring Node::pathName() const { return ImageFileImpl::pathName(&impl()); }
ustring Node::elementName() const { return impl().name; }
ImageFile Node::destImageFile() const { return ImageFile(m_file); }

Node Node::child(const ustring& path) const
{
    // Null means a well-formed path without a target and becomes ErrorPathUndefined; a malformed
    // path has already thrown ErrorBadPathName inside resolve().
    NodeImpl* found = m_file->resolve(&impl(), path);
    if (found == nullptr)
        throw E57Exception(ErrorPathUndefined,
                           "\"" + path + "\" is not defined under " + ImageFileImpl::pathName(m_impl));
    return Node(m_file, found);
}

Node Node::child(int64_t index) const
{
    NodeImpl& n = impl();
    // The sign is tested first, since -1 cast to unsigned would become a huge number.
    if (index < 0 || static_cast<uint64_t>(index) >= n.children.size())
        throw E57Exception(ErrorChildIndexOutOfBounds, "child " + std::to_string(index) + " of " +
                                                           ImageFileImpl::pathName(m_impl) + ", which has " +
                                                           std::to_string(n.children.size()));
    return Node(m_file, n.children[static_cast<size_t>(index)].get());
}

// False covers only well-formed paths; a malformed path, an undeclared prefix or a closed file
// still throws.
bool Node::defined(const ustring& path) const { return m_file->resolve(&impl(), path) != nullptr; }

int64_t StructureNode::childCount() const { return static_cast<int64_t>(impl().children.size()); }
int64_t VectorNode::childCount() const { return static_cast<int64_t>(impl().children.size()); }

// Taken from the stored record count, as the children of this element are its prototype and
// codecs, not its records.
int64_t CompressedVectorNode::childCount() const { return static_cast<int64_t>(impl().count); }

Node CompressedVectorNode::prototype() const { return Make(m_file, const_cast<NodeImpl*>(impl().prototype())); }

VectorNode CompressedVectorNode::codecs() const
{
    const NodeImpl* c = impl().codecs();
    if (c == nullptr)
        throw E57Exception(ErrorPathUndefined, "compressed vector " + pathName() + " has no codecs");
    // The conversion throws ErrorBadNodeDowncast if the element named "codecs" is not a Vector.
    return VectorNode(Make(m_file, const_cast<NodeImpl*>(c)));
}

CompressedVectorReader CompressedVectorNode::reader(const std::vector<SourceDestBuffer>& dbufs) const
{
    return CompressedVectorReader(*this, dbufs);
}

int64_t IntegerNode::value() const { return impl().intValue; }
int64_t IntegerNode::minimum() const { return impl().intMinimum; }
int64_t IntegerNode::maximum() const { return impl().intMaximum; }

int64_t ScaledIntegerNode::rawValue() const { return impl().intValue; }
double ScaledIntegerNode::scaledValue() const
{
    // A raw value of 1500 with scale 0.001 and offset 10 gives 11.5. Raw values beyond 2^53 may be
    // rounded by the conversion to double; rawValue() stays exact.
    return static_cast<double>(impl().intValue) * impl().scale + impl().offset;
}
int64_t ScaledIntegerNode::minimum() const { return impl().intMinimum; }
int64_t ScaledIntegerNode::maximum() const { return impl().intMaximum; }
double ScaledIntegerNode::scaledMinimum() const
{
    // The limits are stored raw and scaled on request, with the same formula as the value. With a
    // negative scale this result is the larger of the two limits.
    return static_cast<double>(impl().intMinimum) * impl().scale + impl().offset;
}
double ScaledIntegerNode::scaledMaximum() const
{
    return static_cast<double>(impl().intMaximum) * impl().scale + impl().offset;
}
double ScaledIntegerNode::scale() const { return impl().scale; }
double ScaledIntegerNode::offset() const { return impl().offset; }

double FloatNode::value() const { return impl().floatValue; }
FloatPrecision FloatNode::precision() const { return impl().precision; }
double FloatNode::minimum() const { return impl().floatMinimum; }
double FloatNode::maximum() const { return impl().floatMaximum; }

ustring StringNode::value() const { return impl().stringValue; }

} // namespace e57
