/*
 * Fixes the count during static initialisation; an unknown count, reported as 0, becomes 2.
 */
#include "appkernel/core/system/processorcount.h"

#include <thread>

const std::uint32_t ProcessorCount = ProcessorCountFor(std::thread::hardware_concurrency());
const std::uint32_t& g_ProcessorCount = ProcessorCount;
