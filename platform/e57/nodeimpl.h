// The element tree of an E57 XML section as parsed; public node classes are handles onto it.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/e57/e57types.h"

namespace e57
{

struct NodeImpl
{
    NodeType type = TypeStructure;
    std::string name;           // element name with its prefix ("nor:normalX"); "" for the root
    NodeImpl* parent = nullptr; // owned by the parent through children

    // Structure and Vector children in file order; CompressedVector holds "prototype" and "codecs".
    std::vector<std::shared_ptr<NodeImpl>> children;
    std::unordered_map<std::string, size_t> childIndex; // Structure children by name

    // Integer and ScaledInteger (raw values).
    int64_t intValue = 0;
    int64_t intMinimum = std::numeric_limits<int64_t>::min();
    int64_t intMaximum = std::numeric_limits<int64_t>::max();
    double scale = 1.0;
    double offset = 0.0;

    // Float.
    double floatValue = 0.0;
    double floatMinimum = std::numeric_limits<double>::lowest();
    double floatMaximum = std::numeric_limits<double>::max();
    FloatPrecision precision = PrecisionDouble;

    std::string stringValue;

    // CompressedVector: physical offset of the binary section and the number of records.
    // Blob: physical offset and logical byte length.
    uint64_t fileOffset = 0;
    uint64_t count = 0;

    const NodeImpl* prototype() const { return findChild("prototype"); }
    const NodeImpl* codecs() const { return findChild("codecs"); }

    const NodeImpl* findChild(const std::string& childName) const
    {
        if (type == TypeStructure)
        {
            auto it = childIndex.find(childName);
            return it == childIndex.end() ? nullptr : children[it->second].get();
        }
        for (const auto& c : children)
            if (c->name == childName)
                return c.get();
        return nullptr;
    }
};

} // namespace e57
