#pragma once
// How much more memory the program may take before an allocation fails: the least of the memory
// the machine has free and what the process's address-space cap (a `ulimit -v`) leaves. Work
// whose size the user chooses asks first, where a failure deep inside a library could not be
// caught (the OpenGL driver aborts or hangs when its own allocations fail).

#include <cstdint>

std::uint64_t MemoryHeadroomBytes();

// What the address-space cap counts for each thread a library starts besides the memory the
// thread touches: its stack and its malloc arena.
constexpr std::uint64_t kAddressSpacePerThread = std::uint64_t(72) << 20;
