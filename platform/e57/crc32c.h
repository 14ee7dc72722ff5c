// CRC-32C (Castagnoli, reflected polynomial 0x82F63B78), the checksum of every E57 page.
#pragma once

#include <cstddef>
#include <cstdint>

namespace e57
{

// The CRC-32C of size bytes at data; uses the SSE4.2 instruction when the processor has it.
uint32_t Crc32c(const void* data, size_t size) noexcept;

} // namespace e57
