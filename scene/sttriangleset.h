#pragma once
// A set of triangles of one mesh, by index: the saved selections and hidden sets of the scan
// editing pages and the triangle-set records of the native scene stream.
#include <cstdint>
#include <string>
#include <vector>

#include "scene/sceneguid.h"

struct stTriangleSet
{
    std::wstring name;
    GUID meshGuid = kNullGuid;
    // Triangle indices into the mesh named by meshGuid, ascending as written.
    std::vector<std::uint32_t> indices;
    // 0 marks a named set; the scene stream applies only sets whose flag is not 0.
    std::uint32_t flag = 1;
};
