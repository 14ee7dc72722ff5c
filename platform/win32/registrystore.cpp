#include "platform/win32/registrystore.h"

#include "platform/win32/textconvert.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>

namespace
{

constexpr char MAGIC[8] = {'Z', 'Y', 'L', 'D', 'R', 'E', 'G', '\0'};
constexpr std::uint32_t FORMAT_VERSION = 1;

constexpr std::array<std::uint32_t, 256> MakeCrcTable()
{
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i)
    {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}
constexpr std::array<std::uint32_t, 256> CRC_TABLE = MakeCrcTable();

// Little-endian output.
class cWriter
{
public:
    explicit cWriter(std::vector<std::uint8_t>& out) : m_Out(out) {}
    void U8(std::uint8_t v) { m_Out.push_back(v); }
    void U32(std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            m_Out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void U64(std::uint64_t v)
    {
        for (int i = 0; i < 8; ++i)
            m_Out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void Text(const std::u16string& text)
    {
        U32(static_cast<std::uint32_t>(text.size()));
        for (char16_t unit : text)
        {
            m_Out.push_back(static_cast<std::uint8_t>(unit & 0xFF));
            m_Out.push_back(static_cast<std::uint8_t>(unit >> 8));
        }
    }
    void Bytes(const std::vector<BYTE>& bytes) { m_Out.insert(m_Out.end(), bytes.begin(), bytes.end()); }

private:
    std::vector<std::uint8_t>& m_Out;
};

// Little-endian input; every read is checked against the bytes left.
class cReader
{
public:
    cReader(const std::uint8_t* bytes, std::size_t size) : m_Bytes(bytes), m_Left(size) {}
    std::size_t Left() const { return m_Left; }
    bool U8(std::uint8_t& v)
    {
        if (m_Left < 1)
            return false;
        v = *m_Bytes++;
        --m_Left;
        return true;
    }
    bool U32(std::uint32_t& v)
    {
        if (m_Left < 4)
            return false;
        v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<std::uint32_t>(m_Bytes[i]) << (8 * i);
        Skip(4);
        return true;
    }
    bool U64(std::uint64_t& v)
    {
        if (m_Left < 8)
            return false;
        v = 0;
        for (int i = 0; i < 8; ++i)
            v |= static_cast<std::uint64_t>(m_Bytes[i]) << (8 * i);
        Skip(8);
        return true;
    }
    // A length-prefixed UTF-16LE text of at most maxUnits units.
    bool Text(std::u16string& text, std::size_t maxUnits)
    {
        std::uint32_t units = 0;
        if (!U32(units) || units > maxUnits || units > m_Left / 2)
            return false;
        return Units(units, text);
    }
    bool Units(std::size_t units, std::u16string& text)
    {
        if (units > m_Left / 2)
            return false;
        text.resize(units);
        for (std::size_t i = 0; i < units; ++i)
            text[i] = static_cast<char16_t>(m_Bytes[2 * i] | (m_Bytes[2 * i + 1] << 8));
        Skip(2 * units);
        return true;
    }
    bool Bytes(std::size_t count, std::vector<BYTE>& bytes)
    {
        if (count > m_Left)
            return false;
        bytes.assign(m_Bytes, m_Bytes + count);
        Skip(count);
        return true;
    }

private:
    void Skip(std::size_t n)
    {
        m_Bytes += n;
        m_Left -= n;
    }
    const std::uint8_t* m_Bytes;
    std::size_t m_Left;
};

std::vector<BYTE> WideBytes(const std::wstring& text)
{
    std::vector<BYTE> bytes(text.size() * sizeof(wchar_t));
    if (!text.empty())
        std::memcpy(bytes.data(), text.data(), bytes.size());
    return bytes;
}

std::wstring BytesToWide(const std::vector<BYTE>& bytes)
{
    std::wstring text(bytes.size() / sizeof(wchar_t), L'\0');
    if (!text.empty())
        std::memcpy(text.data(), bytes.data(), text.size() * sizeof(wchar_t));
    return text;
}

void WriteKey(cWriter& out, int root, const stRegistryKey& key, const std::u16string& path)
{
    out.U8(static_cast<std::uint8_t>(root));
    out.U64(key.lastWrite);
    out.Text(path);
    out.U32(static_cast<std::uint32_t>(key.values.size()));
    for (const stRegistryValue& value : key.values)
    {
        out.Text(WideToUtf16Units(value.name.data(), value.name.size()));
        out.U32(value.type);
        if (cRegistryStore::IsTextType(value.type))
        {
            const std::wstring text = BytesToWide(value.data);
            const std::u16string units = WideToUtf16Units(text.data(), text.size());
            out.U32(static_cast<std::uint32_t>(units.size() * 2));
            for (char16_t unit : units)
            {
                out.U8(static_cast<std::uint8_t>(unit & 0xFF));
                out.U8(static_cast<std::uint8_t>(unit >> 8));
            }
        }
        else
        {
            out.U32(static_cast<std::uint32_t>(value.data.size()));
            out.Bytes(value.data);
        }
    }
    for (const auto& sub : key.subKeys)
    {
        std::u16string subPath = path;
        if (!subPath.empty())
            subPath += u'\\';
        subPath += WideToUtf16Units(sub->name.data(), sub->name.size());
        WriteKey(out, root, *sub, subPath);
    }
}

std::size_t CountKeys(const stRegistryKey& key)
{
    std::size_t count = 1;
    for (const auto& sub : key.subKeys)
        count += CountKeys(*sub);
    return count;
}

// Keeps the identifiers of keys that survive a re-read, so open handles stay valid.
void CopyIds(const stRegistryKey& from, stRegistryKey& to)
{
    to.id = from.id;
    for (auto& sub : to.subKeys)
        if (const stRegistryKey* old = from.FindSubKey(sub->folded))
            CopyIds(*old, *sub);
}

// One key record of a file; false when it breaks a rule of the format.
bool ParseKey(cReader& in, stRegistryTrees& trees, bool (&rootSeen)[REGISTRY_ROOT_COUNT])
{
    std::uint8_t root = 0;
    std::uint64_t lastWrite = 0;
    std::u16string path;
    const std::size_t maxPath = cRegistryStore::MAX_KEY_DEPTH * (cRegistryStore::MAX_KEY_NAME + 1);
    if (!in.U8(root) || root >= REGISTRY_ROOT_COUNT || !in.U64(lastWrite) || !in.Text(path, maxPath))
        return false;

    stRegistryKey* key = &trees.roots[root];
    if (path.empty())
    {
        if (rootSeen[root])
            return false;
        rootSeen[root] = true;
    }
    else
    {
        // The parent must have come before, and its sub-keys in name order: so each new key
        // appends, and a repeated or out-of-order key is a broken file.
        if (!rootSeen[root])
            return false;
        std::size_t start = 0;
        std::size_t depth = 0;
        while (true)
        {
            const std::size_t end = std::min(path.find(u'\\', start), path.size());
            const std::size_t length = end - start;
            if (length == 0 || length > cRegistryStore::MAX_KEY_NAME || ++depth > cRegistryStore::MAX_KEY_DEPTH)
                return false;
            const std::wstring name = Utf16UnitsToWide(path.data() + start, length);
            const std::wstring folded = cRegistryStore::Fold(name);
            if (end == path.size())
            {
                if (!key->subKeys.empty() && !(key->subKeys.back()->folded < folded))
                    return false;
                key = &key->AddSubKey(name);
                break;
            }
            key = key->FindSubKey(folded);
            if (!key)
                return false;
            start = end + 1;
        }
    }
    key->lastWrite = lastWrite;

    std::uint32_t valueCount = 0;
    if (!in.U32(valueCount))
        return false;
    std::unordered_set<std::wstring> names;
    for (std::uint32_t i = 0; i < valueCount; ++i)
    {
        std::u16string name;
        std::uint32_t type = 0;
        std::uint32_t length = 0;
        if (!in.Text(name, cRegistryStore::MAX_VALUE_NAME) || !in.U32(type) || !in.U32(length) || length > in.Left() ||
            length > cRegistryStore::MAX_VALUE_BYTES)
            return false;
        stRegistryValue value;
        value.name = Utf16UnitsToWide(name.data(), name.size());
        value.folded = cRegistryStore::Fold(value.name);
        value.type = type;
        if (cRegistryStore::IsTextType(type))
        {
            std::u16string units;
            if (length % 2 != 0 || !in.Units(length / 2, units))
                return false;
            value.data = WideBytes(Utf16UnitsToWide(units.data(), units.size()));
        }
        else if (!in.Bytes(length, value.data))
        {
            return false;
        }
        if (!names.insert(value.folded).second)
            return false;
        key->values.push_back(std::move(value));
    }
    return true;
}

bool WriteAll(int fd, const std::uint8_t* bytes, std::size_t size)
{
    while (size > 0)
    {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool ReadAll(int fd, std::uint8_t* bytes, std::size_t size)
{
    while (size > 0)
    {
        const ssize_t got = ::read(fd, bytes, size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        bytes += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

std::int64_t ModifiedNs(const struct stat& st)
{
    return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

void CreateFolderOf(const std::filesystem::path& file)
{
    std::error_code error;
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path(), error);
}

} // namespace

stRegistryKey* stRegistryKey::FindSubKey(const std::wstring& foldedName) const
{
    const auto it =
        std::lower_bound(subKeys.begin(), subKeys.end(), foldedName,
                         [](const std::unique_ptr<stRegistryKey>& k, const std::wstring& n) { return k->folded < n; });
    return it != subKeys.end() && (*it)->folded == foldedName ? it->get() : nullptr;
}

stRegistryKey& stRegistryKey::AddSubKey(const std::wstring& subName)
{
    auto key = std::make_unique<stRegistryKey>();
    key->name = subName;
    key->folded = cRegistryStore::Fold(subName);
    key->id = cRegistryStore::NewKeyId();
    key->lastWrite = cRegistryStore::Now();
    const auto it =
        std::lower_bound(subKeys.begin(), subKeys.end(), key->folded,
                         [](const std::unique_ptr<stRegistryKey>& k, const std::wstring& n) { return k->folded < n; });
    return **subKeys.insert(it, std::move(key));
}

void stRegistryKey::RemoveSubKey(const std::wstring& foldedName)
{
    std::erase_if(subKeys, [&](const std::unique_ptr<stRegistryKey>& k) { return k->folded == foldedName; });
}

stRegistryValue* stRegistryKey::FindValue(const std::wstring& foldedName)
{
    for (stRegistryValue& value : values)
        if (value.folded == foldedName)
            return &value;
    return nullptr;
}

cRegistryStore::cRegistryStore() { AddFixedKeys(m_Trees); }

std::filesystem::path cRegistryStore::DefaultFile()
{
    if (const char* file = std::getenv("ZYLDOR_REGISTRY_FILE"); file && *file)
    {
        std::string text = file;
        std::replace(text.begin(), text.end(), '\\', '/');
        return text;
    }
    // The XDG rules ignore a relative configuration folder.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/')
        return std::filesystem::path(config) / "zyldor" / "registry.dat";
    std::filesystem::path home;
    if (const char* env = std::getenv("HOME"); env && *env)
    {
        home = env;
    }
    else
    {
        struct passwd entry
        {
        };
        struct passwd* found = nullptr;
        std::vector<char> buffer(16384);
        if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
            home = found->pw_dir;
    }
    if (home.empty())
        return {};
    return home / ".config" / "zyldor" / "registry.dat";
}

void cRegistryStore::Open(const std::filesystem::path& file)
{
    m_File = file;
    m_Read = {};
    Load();
}

void cRegistryStore::Refresh()
{
    if (!m_File.empty() && !(Identify(m_File) == m_Read))
        Load();
}

cRegistryStore::cFileLock::cFileLock(const std::filesystem::path& file)
{
    if (file.empty())
        return;
    CreateFolderOf(file);
    const std::string lockName = file.string() + ".lock";
    m_Descriptor = ::open(lockName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_Descriptor >= 0)
        while (::flock(m_Descriptor, LOCK_EX) != 0 && errno == EINTR)
        {
        }
}

cRegistryStore::cFileLock::~cFileLock()
{
    if (m_Descriptor >= 0)
        ::close(m_Descriptor);
}

LSTATUS cRegistryStore::Modify(const std::function<LSTATUS(bool& changed)>& change)
{
    bool changed = false;
    if (m_BatchDepth > 0)
    {
        const LSTATUS status = change(changed);
        m_BatchChanged = m_BatchChanged || changed;
        return status;
    }
    const cFileLock lock(m_File);
    Refresh();
    LSTATUS status = change(changed);
    if (changed && !Save())
    {
        Load();
        status = ERROR_CANTWRITE;
    }
    return status;
}

void cRegistryStore::BeginBatch()
{
    if (m_BatchDepth++ > 0)
        return;
    m_BatchLock = std::make_unique<cFileLock>(m_File);
    m_BatchChanged = false;
    Refresh();
}

LSTATUS cRegistryStore::EndBatch()
{
    if (m_BatchDepth == 0 || --m_BatchDepth > 0)
        return ERROR_SUCCESS;
    LSTATUS status = ERROR_SUCCESS;
    if (m_BatchChanged && !Save())
    {
        Load();
        status = ERROR_CANTWRITE;
    }
    m_BatchChanged = false;
    m_BatchLock.reset();
    return status;
}

std::uint64_t cRegistryStore::NewKeyId()
{
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

std::uint64_t cRegistryStore::Now()
{
    // FILETIME counts from 1601; the Unix epoch is 11644473600 seconds later.
    const auto since1970 =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch());
    return static_cast<std::uint64_t>(since1970.count() / 100) + 116444736000000000ull;
}

wchar_t cRegistryStore::FoldChar(wchar_t c)
{
    // Upper case, as Windows compares registry names: ASCII, Latin-1, Latin Extended-A, Greek and
    // Cyrillic.
    const auto u = static_cast<std::uint32_t>(c);
    auto to = [](std::uint32_t v) { return static_cast<wchar_t>(v); };
    if (u < 0x80)
        return (u >= 'a' && u <= 'z') ? to(u - 32) : c;
    if (u >= 0xE0 && u <= 0xFE && u != 0xF7)
        return to(u - 32);
    if (u == 0xFF)
        return to(0x178);
    if ((u >= 0x100 && u <= 0x12F) || (u >= 0x132 && u <= 0x137) || (u >= 0x14A && u <= 0x177))
        return to(u & ~1u);
    if ((u >= 0x139 && u <= 0x148) || (u >= 0x179 && u <= 0x17E))
        return (u & 1u) ? c : to(u - 1);
    if (u >= 0x3B1 && u <= 0x3C9)
        return u == 0x3C2 ? to(0x3A3) : to(u - 0x20);
    if (u >= 0x430 && u <= 0x44F)
        return to(u - 0x20);
    if (u >= 0x450 && u <= 0x45F)
        return to(u - 0x50);
    return c;
}

std::wstring cRegistryStore::Fold(const std::wstring& name)
{
    std::wstring folded = name;
    for (wchar_t& c : folded)
        c = FoldChar(c);
    return folded;
}

std::wstring cRegistryStore::Normalise(const wchar_t* text, std::size_t count)
{
    const std::u16string units = WideToUtf16Units(text, count);
    return Utf16UnitsToWide(units.data(), units.size());
}

bool cRegistryStore::IsTextType(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

std::vector<std::uint8_t> cRegistryStore::Serialise(const stRegistryTrees& trees)
{
    std::vector<std::uint8_t> bytes(MAGIC, MAGIC + sizeof(MAGIC));
    cWriter out(bytes);
    out.U32(FORMAT_VERSION);
    out.U32(0); // CRC, filled in below
    std::size_t keys = 0;
    for (const stRegistryKey& root : trees.roots)
        keys += CountKeys(root);
    out.U32(static_cast<std::uint32_t>(keys));
    for (int root = 0; root < REGISTRY_ROOT_COUNT; ++root)
        WriteKey(out, root, trees.roots[root], u"");
    const std::uint32_t crc = Crc32(bytes.data() + HEADER_BYTES, bytes.size() - HEADER_BYTES);
    for (int i = 0; i < 4; ++i)
        bytes[12 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
    return bytes;
}

bool cRegistryStore::Parse(const std::uint8_t* bytes, std::size_t size, stRegistryTrees& trees)
{
    trees = stRegistryTrees{};
    auto fail = [&trees] {
        trees = stRegistryTrees{};
        return false;
    };
    if (size < HEADER_BYTES || size > MAX_FILE_BYTES || std::memcmp(bytes, MAGIC, sizeof(MAGIC)) != 0)
        return fail();
    cReader header(bytes + sizeof(MAGIC), HEADER_BYTES - sizeof(MAGIC));
    std::uint32_t version = 0;
    std::uint32_t crc = 0;
    header.U32(version);
    header.U32(crc);
    if (version != FORMAT_VERSION || crc != Crc32(bytes + HEADER_BYTES, size - HEADER_BYTES))
        return fail();

    cReader in(bytes + HEADER_BYTES, size - HEADER_BYTES);
    std::uint32_t keyCount = 0;
    if (!in.U32(keyCount))
        return fail();
    bool rootSeen[REGISTRY_ROOT_COUNT] = {};
    for (std::uint32_t i = 0; i < keyCount; ++i)
        if (!ParseKey(in, trees, rootSeen))
            return fail();
    if (in.Left() != 0)
        return fail();
    return true;
}

std::uint32_t cRegistryStore::Crc32(const std::uint8_t* bytes, std::size_t size)
{
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i)
        c = CRC_TABLE[(c ^ bytes[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

cRegistryStore::stFileIdentity cRegistryStore::Identify(const std::filesystem::path& file)
{
    stFileIdentity identity;
    struct stat st
    {
    };
    if (::stat(file.c_str(), &st) == 0)
    {
        identity.exists = true;
        identity.device = st.st_dev;
        identity.inode = st.st_ino;
        identity.size = st.st_size;
        identity.modifiedNs = ModifiedNs(st);
    }
    return identity;
}

void cRegistryStore::Load()
{
    stRegistryTrees fresh;
    stFileIdentity identity;
    bool damaged = false;
    if (!m_File.empty())
    {
        const int fd = ::open(m_File.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
        {
            damaged = errno != ENOENT && errno != ENOTDIR;
            identity = Identify(m_File);
        }
        else
        {
            struct stat st
            {
            };
            if (::fstat(fd, &st) != 0)
            {
                damaged = true;
            }
            else
            {
                identity = {true, st.st_dev, st.st_ino, st.st_size, ModifiedNs(st)};
                // The size is checked before anything is allocated for it.
                const auto size = static_cast<std::uint64_t>(st.st_size);
                if (!S_ISREG(st.st_mode) || size > MAX_FILE_BYTES)
                {
                    damaged = true;
                }
                else
                {
                    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
                    damaged = !ReadAll(fd, bytes.data(), bytes.size()) || !Parse(bytes.data(), bytes.size(), fresh);
                }
            }
            ::close(fd);
        }
    }
    if (damaged)
        fresh = stRegistryTrees{};
    for (int root = 0; root < REGISTRY_ROOT_COUNT; ++root)
        CopyIds(m_Trees.roots[root], fresh.roots[root]);
    AddFixedKeys(fresh);
    m_Trees = std::move(fresh);
    m_Read = identity;
    m_Damaged = damaged;
}

bool cRegistryStore::Save()
{
    if (m_File.empty())
        return true;
    const std::vector<std::uint8_t> bytes = Serialise(m_Trees);
    if (bytes.size() > MAX_FILE_BYTES)
        return false;
    CreateFolderOf(m_File);
    if (m_Damaged && Identify(m_File).exists)
    {
        const std::string aside = m_File.string() + ".bad";
        if (::rename(m_File.c_str(), aside.c_str()) != 0)
            return false;
    }

    std::string temporary = m_File.string() + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st
    {
    };
    const bool written = WriteAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0 && ::fstat(fd, &st) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(temporary.c_str(), m_File.c_str()) != 0)
    {
        ::unlink(temporary.c_str());
        return false;
    }
    // Makes the rename itself durable.
    const std::filesystem::path folder = m_File.has_parent_path() ? m_File.parent_path() : std::filesystem::path(".");
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0)
    {
        ::fsync(dir);
        ::close(dir);
    }
    m_Read = {true, st.st_dev, st.st_ino, st.st_size, ModifiedNs(st)};
    m_Damaged = false;
    return true;
}

void cRegistryStore::AddFixedKeys(stRegistryTrees& trees)
{
    stRegistryKey* key = &trees.roots[static_cast<int>(eRegistryRoot::LocalMachine)];
    for (const wchar_t* name : {L"SOFTWARE", L"Classes"})
    {
        stRegistryKey* sub = key->FindSubKey(Fold(name));
        key = sub ? sub : &key->AddSubKey(name);
    }
}
