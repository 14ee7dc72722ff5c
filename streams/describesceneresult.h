#pragma once
// What a result code of the scene stream's ReadScene means, in words for a message that names the
// file ("NAME cannot be imported: REASON").
#include <cstdint>

const char* DescribeSceneResult(std::uint32_t result);
