// State of a PlyFile, shared by the header parser, the body reader and the writer.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ply/tinyply.h"

namespace tinyply
{

enum class PlyFormat
{
    Unknown,
    Ascii,
    BinaryLittleEndian,
    BinaryBigEndian
};

// One property group asked for by request_properties_from_element.
struct PlyRequest
{
    std::shared_ptr<PlyData> data;
    size_t element = 0;
    std::vector<size_t> properties; // indices into the element's properties, in requested order
    uint32_t listSizeHint = 0;
};

// One property group given to add_properties_to_element: properties [firstProperty,
// firstProperty + propertyCount) of the element, backed by the caller's array.
struct PlyWrittenGroup
{
    size_t element = 0;
    size_t firstProperty = 0;
    size_t propertyCount = 0;
    const uint8_t* data = nullptr;
};

struct PlyFile::PlyFileImpl
{
    enum class State
    {
        Fresh,
        HeaderParsed,
        HeaderFailed,
        BodyRead,
        Writing
    };

    State state = State::Fresh;
    PlyFormat format = PlyFormat::Unknown;
    std::vector<PlyElement> elements;
    std::vector<std::string> comments;
    std::vector<std::string> objInfo;
    std::vector<PlyRequest> requests;
    std::vector<PlyWrittenGroup> groups;
};

} // namespace tinyply
