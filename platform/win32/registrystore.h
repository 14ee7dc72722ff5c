#pragma once
// The tree behind the registry calls of registry.h and the file that keeps it between runs.
//
// Where it lives: the file named by the environment variable ZYLDOR_REGISTRY_FILE, else
// $XDG_CONFIG_HOME/zyldor/registry.dat, else ~/.config/zyldor/registry.dat.
//
// File format, version 1, little-endian:
//   header   8 bytes "ZYLDREG\0", u32 version (1), u32 CRC-32 (as zlib's) of everything after it
//   body     u32 key count, then that many key records, each key after its parent:
//   key      u8 root (0 HKEY_CURRENT_USER, 1 HKEY_LOCAL_MACHINE), u64 last write time (FILETIME),
//            u32 path length in UTF-16 units, the path (names joined by '\', empty for the root),
//            u32 value count, then the values:
//   value    u32 name length in UTF-16 units, the name, u32 type, u32 data length in bytes, the data
//            (text types as UTF-16LE, every other type as the bytes given)
// All text is UTF-16LE. A file that breaks any rule (bad header or CRC, a count or length beyond
// the bytes left, a repeated key or value, a name too long, bytes after the last record, a file
// over 64 MiB) is not used: the store starts empty and the file is moved aside to "<file>.bad"
// when the store is next written, so nothing the user had is destroyed.
//
// Writing: the whole tree goes to a temporary file beside the store, which is flushed to disk and
// renamed over it, so a crash leaves the old file or the new one, never a mix. Changes are made
// under an advisory lock on "<file>.lock" after re-reading the file when another process replaced
// it, so two processes changing the store at once lose neither's change. A batch holds the lock
// from its start to its end and writes once at its end, so a registration of hundreds of values
// costs one write; other processes see the batch's changes together when it ends.
//
// Not thread-safe: registry.cpp serialises every call with one mutex.
#include "platform/win32/registry.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

struct stRegistryValue
{
    std::wstring name;   // as first written
    std::wstring folded; // name compared without regard to case
    DWORD type = 0;
    std::vector<BYTE> data; // text types hold wchar_t units
};

struct stRegistryKey
{
    std::wstring name;
    std::wstring folded;
    std::uint64_t id = 0;                                // tells a re-created key from the one a handle was opened on
    std::uint64_t lastWrite = 0;                         // FILETIME
    std::vector<std::unique_ptr<stRegistryKey>> subKeys; // sorted by folded name
    std::vector<stRegistryValue> values;                 // in the order first written

    stRegistryKey* FindSubKey(const std::wstring& foldedName) const;
    // Inserts a new sub-key in name order; the name must not exist yet.
    stRegistryKey& AddSubKey(const std::wstring& name);
    void RemoveSubKey(const std::wstring& foldedName);
    stRegistryValue* FindValue(const std::wstring& foldedName);
};

// The two trees of the store; HKEY_CLASSES_ROOT lives inside the second.
enum class eRegistryRoot : int
{
    CurrentUser = 0,
    LocalMachine = 1
};
constexpr int REGISTRY_ROOT_COUNT = 2;

struct stRegistryTrees
{
    stRegistryKey roots[REGISTRY_ROOT_COUNT];
};

class cRegistryStore
{
public:
    cRegistryStore();

    // The file a store is kept in when the environment names none (see the top of this file);
    // empty when neither a configuration folder nor a home folder is known.
    static std::filesystem::path DefaultFile();

    // Binds the store to a file (empty: memory only) and reads it.
    void Open(const std::filesystem::path& file);
    const std::filesystem::path& File() const { return m_File; }

    // Reads the file again when it was replaced or changed since it was last read or written.
    void Refresh();

    stRegistryKey& Root(eRegistryRoot root) { return m_Trees.roots[static_cast<int>(root)]; }

    // Runs a change on the tree, under the file lock and after a Refresh. The change returns
    // ERROR_SUCCESS or an error and sets its flag when it altered the tree; an altered tree is
    // written out at once. When writing fails the change is undone (the file is read again) and
    // ERROR_CANTWRITE is returned.
    LSTATUS Modify(const std::function<LSTATUS(bool& changed)>& change);

    // Changes made between BeginBatch and the matching EndBatch are kept in memory and written out
    // once, at the outermost EndBatch. Batches nest; the store's file must not change inside one.
    // EndBatch answers as Modify does for a failed write, and then every change of the batch is
    // undone.
    void BeginBatch();
    LSTATUS EndBatch();

    // True while the file on disk could not be used (see the top of this file).
    bool FileWasDamaged() const { return m_Damaged; }

    // A new key identifier, unique in this process.
    static std::uint64_t NewKeyId();
    // The current time as a FILETIME.
    static std::uint64_t Now();

    // Names and text as the store keeps them.
    static wchar_t FoldChar(wchar_t c);
    static std::wstring Fold(const std::wstring& name);
    // The text as it reads back from the file: surrogate pairs joined, invalid code points made U+FFFD.
    static std::wstring Normalise(const wchar_t* text, std::size_t count);
    static bool IsTextType(DWORD type);

    // The file's bytes for a set of trees, and back. Parse returns false for a file that breaks
    // any rule of the format; then the trees are left empty.
    static std::vector<std::uint8_t> Serialise(const stRegistryTrees& trees);
    static bool Parse(const std::uint8_t* bytes, std::size_t size, stRegistryTrees& trees);
    static std::uint32_t Crc32(const std::uint8_t* bytes, std::size_t size);

    static constexpr std::size_t MAX_KEY_NAME = 255;     // UTF-16 units
    static constexpr std::size_t MAX_VALUE_NAME = 16383; // UTF-16 units
    static constexpr std::size_t MAX_KEY_DEPTH = 512;
    static constexpr std::size_t MAX_VALUE_BYTES = 16u << 20;
    static constexpr std::size_t MAX_FILE_BYTES = 64u << 20;
    static constexpr std::size_t HEADER_BYTES = 16;

private:
    struct stFileIdentity
    {
        bool exists = false;
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        std::int64_t modifiedNs = 0;
        bool operator==(const stFileIdentity&) const = default;
    };

    static stFileIdentity Identify(const std::filesystem::path& file);
    void Load();
    bool Save();
    // Every tree has HKEY_LOCAL_MACHINE\SOFTWARE\Classes, the home of HKEY_CLASSES_ROOT.
    static void AddFixedKeys(stRegistryTrees& trees);

    // Holds the advisory lock on "<file>.lock" while it lives; holds nothing for a store in memory
    // or when the lock file cannot be made (the write that follows then fails and says so).
    class cFileLock
    {
    public:
        explicit cFileLock(const std::filesystem::path& file);
        ~cFileLock();
        cFileLock(const cFileLock&) = delete;
        cFileLock& operator=(const cFileLock&) = delete;

    private:
        int m_Descriptor = -1;
    };

    std::filesystem::path m_File;
    stRegistryTrees m_Trees;
    std::unique_ptr<cFileLock> m_BatchLock;
    int m_BatchDepth = 0;
    bool m_BatchChanged = false;
    stFileIdentity m_Read; // the file as last read or written
    bool m_Damaged = false;
};
