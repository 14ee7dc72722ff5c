/*
 * Answers Win32 module and version queries from the dynamic loader and the kernel's link to the
 * running program. A module handle is the base address that dladdr reports, so GetModuleHandleExW
 * produces exactly what GetModuleFileNameW accepts. The version calls first check that the named
 * file is loaded in this process, then build the block afresh from the build's version macros.
 * VerQueryValueW reads only such a block and hands back a pointer into it. Nothing is kept between
 * calls.
 */
#include "platform/win32/module.h"

#include "platform/win32/files.h"
#include "platform/win32/textconvert.h"

#include <cstring>
#include <cwchar>
#include <dlfcn.h>
#include <link.h>
#include <string>
#include <system_error>

namespace
{

namespace fs = std::filesystem;

// What GetFileVersionInfoW hands out: a tag that VerQueryValueW checks, then the fixed record.
struct stVersionBlock
{
    // Stays the first member: VerQueryValueW compares the first bytes of the caller's block with
    // VERSION_TAG.
    char tag[8];
    VS_FIXEDFILEINFO fixed;
};
constexpr char VERSION_TAG[8] = {'Z', 'Y', 'L', 'V', 'E', 'R', '1', '\0'};

// The error_code overload does not throw; when the link cannot be read the result is an empty
// path.
fs::path ProgramPath()
{
    std::error_code error;
    return fs::read_symlink("/proc/self/exe", error);
}

// Resolves symbolic links and dots so that two spellings of one file compare equal. On failure the
// path comes back as given.
fs::path Canonical(const fs::path& path)
{
    std::error_code error;
    fs::path canonical = fs::weakly_canonical(path, error);
    return error ? path : canonical;
}

// True when `file` is the program or a shared object loaded in this process.
bool IsLoadedModule(const fs::path& file)
{
    struct stSearch
    {
        fs::path wanted;
        bool found = false;
    } search{Canonical(file)};
    if (search.wanted == Canonical(ProgramPath()))
        return true;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto* s = static_cast<stSearch*>(data);
            // The loader reports the main program with an empty name, which is why it is compared
            // separately above and skipped here.
            if (info->dlpi_name && *info->dlpi_name && Canonical(info->dlpi_name) == s->wanted)
                s->found = true;
            // A nonzero result ends the iteration at the first match.
            return s->found ? 1 : 0;
        },
        &search);
    return search.found;
}

stVersionBlock BuildVersion(const fs::path& file)
{
    // Value-initialised, so the fields not set below (flags, subtype, dates) read as zero.
    stVersionBlock block{};
    std::memcpy(block.tag, VERSION_TAG, sizeof(VERSION_TAG));
    VS_FIXEDFILEINFO& f = block.fixed;
    f.dwSignature = VS_FFI_SIGNATURE;
    f.dwStrucVersion = 0x00010000;
    // Version 2.5 gives 0x00020005.
    f.dwFileVersionMS = (DWORD(ZYLDOR_VERSION_MAJOR) << 16) | DWORD(ZYLDOR_VERSION_MINOR);
    f.dwFileVersionLS = (DWORD(ZYLDOR_VERSION_PATCH) << 16) | DWORD(ZYLDOR_VERSION_TWEAK);
    f.dwProductVersionMS = f.dwFileVersionMS;
    f.dwProductVersionLS = f.dwFileVersionLS;
    f.dwFileFlagsMask = 0x3F;
    f.dwFileOS = 0x00040004; // VOS_NT_WINDOWS32
    // libfoo.so matches by extension; libfoo.so.3 has the extension .3 and needs the search for
    // ".so.".
    f.dwFileType = file.extension() == ".so" || file.string().find(".so.") != std::string::npos ? 2 : 1; // DLL, APP
    return block;
}

} // namespace

BOOL GetModuleHandleExW(DWORD flags, LPCWSTR moduleName, HMODULE* module)
{
    if (!module)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *module = nullptr;
    if (!(flags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS))
    {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    Dl_info info{};
    if (!moduleName || dladdr(moduleName, &info) == 0 || !info.dli_fbase)
    {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return FALSE;
    }
    *module = static_cast<HMODULE>(info.dli_fbase);
    return TRUE;
}

DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size)
{
    fs::path path;
    if (!module)
    {
        path = ProgramPath();
    }
    else
    {
        Dl_info info{};
        // dladdr accepts any address inside a module, so the comparison with the base refuses
        // pointers that are not handles.
        if (dladdr(module, &info) == 0 || info.dli_fbase != module)
        {
            SetLastError(ERROR_MOD_NOT_FOUND);
            return 0;
        }
        // The program itself is named by its start-up name; ask the kernel for its full path.
        const fs::path named = info.dli_fname ? info.dli_fname : "";
        path = named.is_absolute() ? Canonical(named) : ProgramPath();
    }
    const std::wstring text = Utf8ToWide(path.string());
    if (!fileName || size == 0)
    {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // One place is kept for the terminator. A path of 10 characters with size 10 is cut to 9 and
    // returns 10; with size 11 it is complete and also returns 10, but with ERROR_SUCCESS.
    if (text.size() >= size)
    {
        std::wmemcpy(fileName, text.c_str(), size - 1);
        fileName[size - 1] = L'\0';
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    std::wmemcpy(fileName, text.c_str(), text.size() + 1);
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(text.size());
}

DWORD GetFileVersionInfoSizeW(LPCWSTR fileName, LPDWORD handle)
{
    if (handle)
        *handle = 0;
    if (!fileName || !IsLoadedModule(PathFromWide(fileName)))
    {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return 0;
    }
    return sizeof(stVersionBlock);
}

BOOL GetFileVersionInfoW(LPCWSTR fileName, DWORD, DWORD length, LPVOID data)
{
    // Checked before the file name, so a short buffer gives ERROR_INSUFFICIENT_BUFFER even for a
    // file without a version.
    if (!data || length < sizeof(stVersionBlock))
    {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    if (!fileName || !IsLoadedModule(PathFromWide(fileName)))
    {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return FALSE;
    }
    const stVersionBlock block = BuildVersion(PathFromWide(fileName));
    std::memcpy(data, &block, sizeof(block));
    return TRUE;
}

BOOL VerQueryValueW(LPCVOID block, LPCWSTR subBlock, LPVOID* buffer, UINT* length)
{
    if (!block || !subBlock || !buffer || !length || std::memcmp(block, VERSION_TAG, sizeof(VERSION_TAG)) != 0 ||
        std::wcscmp(subBlock, L"\\") != 0)
        return FALSE;
    // The result points into the caller's block and is valid only as long as that block is.
    auto* versionBlock = static_cast<stVersionBlock*>(const_cast<void*>(block));
    *buffer = &versionBlock->fixed;
    *length = sizeof(VS_FIXEDFILEINFO);
    return TRUE;
}
