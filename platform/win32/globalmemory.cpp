#include "platform/win32/globalmemory.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_set>

namespace
{

struct stBlock
{
    void* bytes = nullptr;
    SIZE_T size = 0;
    UINT locks = 0;
};

struct stBlocks
{
    std::mutex mutex;
    std::unordered_set<stBlock*> live;
};

stBlocks& Blocks()
{
    static auto* blocks = new stBlocks;
    return *blocks;
}

// The block behind a handle (the caller holds the mutex), or null with ERROR_INVALID_HANDLE.
stBlock* Find(HGLOBAL handle)
{
    auto* block = reinterpret_cast<stBlock*>(handle);
    if (!Blocks().live.count(block))
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return block;
}

} // namespace

HGLOBAL GlobalAlloc(UINT, SIZE_T bytes)
{
    auto* block = new (std::nothrow) stBlock;
    void* memory = block ? std::calloc(bytes ? bytes : 1, 1) : nullptr;
    if (!memory)
    {
        delete block;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    block->bytes = memory;
    block->size = bytes;
    std::lock_guard lock(Blocks().mutex);
    Blocks().live.insert(block);
    return reinterpret_cast<HGLOBAL>(block);
}

HGLOBAL GlobalReAlloc(HGLOBAL handle, SIZE_T bytes, UINT)
{
    std::lock_guard lock(Blocks().mutex);
    stBlock* block = Find(handle);
    if (!block)
        return nullptr;
    void* memory = std::realloc(block->bytes, bytes ? bytes : 1);
    if (!memory)
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (bytes > block->size)
        std::memset(static_cast<char*>(memory) + block->size, 0, bytes - block->size);
    block->bytes = memory;
    block->size = bytes;
    return handle;
}

LPVOID GlobalLock(HGLOBAL handle)
{
    std::lock_guard lock(Blocks().mutex);
    stBlock* block = Find(handle);
    if (!block)
        return nullptr;
    ++block->locks;
    return block->bytes;
}

BOOL GlobalUnlock(HGLOBAL handle)
{
    std::lock_guard lock(Blocks().mutex);
    stBlock* block = Find(handle);
    if (!block || block->locks == 0)
        return FALSE;
    --block->locks;
    SetLastError(ERROR_SUCCESS);
    return block->locks > 0 ? TRUE : FALSE;
}

SIZE_T GlobalSize(HGLOBAL handle)
{
    std::lock_guard lock(Blocks().mutex);
    stBlock* block = Find(handle);
    return block ? block->size : 0;
}

HGLOBAL GlobalFree(HGLOBAL handle)
{
    std::lock_guard lock(Blocks().mutex);
    stBlock* block = Find(handle);
    if (!block)
        return handle;
    Blocks().live.erase(block);
    std::free(block->bytes);
    delete block;
    return nullptr;
}
