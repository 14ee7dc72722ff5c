#pragma once
// Bodies to bytes and back, for the part file: OCCT's binary shape form of each body behind a
// header of our own, so that a part file keeps its geometry exactly.
//
// Layout (little-endian): "ZDBODIES" (8 bytes), version (u32, 1), body count (u32); per body its
// byte count (u64), the CRC-32 of those bytes (u32) and the bytes. A reader checks every count
// against what remains and every checksum before OCCT sees a byte, so a truncated or damaged part
// file gives a clear failure; the bytes behind a good checksum are trusted to be OCCT's own.
#include "platform/host/geometry/bodies/cbody.h"

#include <cstdint>
#include <string>
#include <vector>

// The bodies of this host among the given ones, in order (others are skipped).
std::vector<std::uint8_t> SerializeBodies(const std::vector<CComPtr<IBody2>>& bodies);
// False, with bodies empty and the reason in error (when given), for bytes that are not what
// SerializeBodies wrote.
bool DeserializeBodies(const std::uint8_t* data, std::size_t size, std::vector<CComPtr<IBody2>>& bodies,
                       std::string* error = nullptr);
