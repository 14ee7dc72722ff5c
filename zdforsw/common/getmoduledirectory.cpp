/*
 * Finds the folder of the module that contains this code by asking the system which module holds
 * this function's own address, then cutting that module's file path after its last separator.
 */
#include "zdforsw/common/getmoduledirectory.h"

#include "platform/win32/module.h"

namespace
{

constexpr DWORD kModulePathLength = 520;

} // namespace

std::wstring GetModuleDirectory()
{
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&GetModuleDirectory), &module))
        return {};
    wchar_t path[kModulePathLength] = {};
    const DWORD length = GetModuleFileNameW(module, path, kModulePathLength);
    // A length equal to the buffer size means the path was truncated, so it fails like zero.
    if (length == 0 || length >= kModulePathLength)
        return {};
    std::wstring folder(path, length);
    const std::size_t separator = folder.find_last_of(L"\\/");
    folder.erase(separator == std::wstring::npos ? 0 : separator + 1);
    if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/')
        folder.push_back(L'\\');
    return folder;
}
