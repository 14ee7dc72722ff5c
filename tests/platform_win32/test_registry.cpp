/*
 * Exercises a registry kept in one store file: typed values, naming rules, enumeration, deletion,
 * access rights, and sharing between threads and processes. The fixture points an environment
 * variable at a file in a temporary folder and resets the in-memory state, so a reset in mid-test
 * acts as a restart and makes the next call read the file. Writes go through the Win32 functions,
 * while several tests read the raw bytes or run the store's own parser to see what reached the
 * disk. Later tests cover writes that cannot be saved, grouped writes and damaged files.
 */
#include "platform/win32/registry.h"
#include "platform/win32/registrystore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// The functions answer a signed LSTATUS while the error constants convert to unsigned DWORD; the
// cast keeps both sides of a comparison the same type.
constexpr LSTATUS Status(DWORD error) { return static_cast<LSTATUS>(error); }

// For messages: the text with anything beyond ASCII as '?'.
std::string Narrow(const std::wstring& text)
{
    std::string out;
    // One output character per wchar_t, so lengths match; an embedded null also turns into a
    // question mark.
    for (wchar_t c : text)
        out.push_back(c > 0 && c < 128 ? static_cast<char>(c) : '?');
    return out;
}

std::vector<BYTE> Bytes(const std::wstring& text)
{
    // As a caller writes text: with its terminator.
    std::vector<BYTE> bytes((text.size() + 1) * sizeof(wchar_t));
    // c_str() has size() + 1 readable units, so the copy takes in the terminator. L"ab" gives 3
    // units, or 12 bytes where wchar_t has 4.
    std::memcpy(bytes.data(), text.c_str(), bytes.size());
    return bytes;
}

// Answers the whole file unchanged, or an empty vector when it cannot be opened. The stream
// iterators do not skip white space, which matters for binary data.
std::vector<std::uint8_t> ReadFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncates first, so nothing of a longer earlier content stays behind the new bytes.
void WriteFile(const fs::path& file, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Each test has its own store file in its own folder, and starts as a fresh process would.
class RegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "zyldor-registry-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so pattern must be a modifiable string
        // and holds the real folder name only after this call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_Folder = pattern;
        m_File = m_Folder / "registry.dat";
        ::setenv("ZYLDOR_REGISTRY_FILE", m_File.c_str(), 1);
        // Comes after the variable is set, so the first registry call of the test starts from the
        // new file with nothing left over in memory.
        RegResetStandIn();
    }
    void TearDown() override
    {
        RegResetStandIn();
        ::unsetenv("ZYLDOR_REGISTRY_FILE");
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not fail the test.
        std::error_code error;
        fs::remove_all(m_Folder, error);
    }

    // Makes missing parent keys on the way. A failure is recorded but does not stop the test, and
    // the answer is then whatever the call left in key. The caller closes the handle.
    static HKEY Create(HKEY parent, const wchar_t* path, REGSAM access = KEY_ALL_ACCESS, DWORD* disposition = nullptr)
    {
        HKEY key = nullptr;
        EXPECT_EQ(
            RegCreateKeyExW(parent, path, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &key, disposition),
            Status(ERROR_SUCCESS))
            << "creating " << Narrow(path);
        return key;
    }
    // The assertion leaves only this helper, not the calling test. A null name sets the default
    // value.
    static void SetText(HKEY key, const wchar_t* name, const std::wstring& text, DWORD type = REG_SZ)
    {
        const std::vector<BYTE> bytes = Bytes(text);
        ASSERT_EQ(RegSetValueExW(key, name, 0, type, bytes.data(), static_cast<DWORD>(bytes.size())),
                  Status(ERROR_SUCCESS));
    }
    // The text of a value, or "<error N>".
    static std::wstring Text(HKEY root, const wchar_t* path, const wchar_t* name)
    {
        // Opens a handle of its own on each call, so the path is looked up again and the caller's
        // open handles have no part in the result.
        HKEY key = nullptr;
        LSTATUS status = RegOpenKeyExW(root, path, 0, KEY_QUERY_VALUE, &key);
        if (status != Status(ERROR_SUCCESS))
            return L"<error " + std::to_wstring(status) + L">";
        wchar_t buffer[512] = {};
        DWORD size = sizeof(buffer);
        DWORD type = 0;
        status = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
        RegCloseKey(key);
        if (status != Status(ERROR_SUCCESS))
            return L"<error " + std::to_wstring(status) + L">";
        // The size counts the stored terminator, so the inner string ends in a null; going through
        // c_str() cuts the text at the first one. L"v" is stored as 2 units and answered as 1
        // character.
        return std::wstring(buffer, size / sizeof(wchar_t)).c_str();
    }
    std::vector<std::wstring> LeftoverFiles() const
    {
        std::vector<std::wstring> names;
        for (const auto& entry : fs::directory_iterator(m_Folder))
            names.push_back(entry.path().filename().wstring());
        // Directory order is unspecified; sorting lets the result be compared with a fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path m_Folder;
    fs::path m_File;
};

// One value to write and read back: its registry type and exact bytes, with a label that names the
// case when a check fails.
struct stTypedCase
{
    const char* label;
    DWORD type;
    std::vector<BYTE> data;
};

// Copies the object's memory as it stands, so numbers keep the byte order of the host.
std::vector<BYTE> RawBytes(const void* data, std::size_t size)
{
    const auto* p = static_cast<const BYTE*>(data);
    return {p, p + size};
}

std::vector<stTypedCase> TypedCases()
{
    const DWORD dword = 0x12345678;
    const std::uint64_t qword = 0x0123456789ABCDEFull;
    // The explicit length keeps the embedded nulls: 3 + 1 + 3 + 1 characters and the closing null
    // make 9. Without it the string would end after the first word.
    const std::wstring multi(L"one\0two\0\0", 9);
    return {
        {"REG_SZ with Latin-1, Cyrillic and a character beyond the BMP", REG_SZ, Bytes(L"Grüße Привет \U0001F600")},
        {"REG_SZ empty", REG_SZ, Bytes(L"")},
        {"REG_EXPAND_SZ kept unexpanded", REG_EXPAND_SZ, Bytes(L"%LOCALAPPDATA%\\Zyldor")},
        {"REG_MULTI_SZ", REG_MULTI_SZ, RawBytes(multi.data(), multi.size() * sizeof(wchar_t))},
        {"REG_DWORD", REG_DWORD, RawBytes(&dword, sizeof(dword))},
        {"REG_QWORD", REG_QWORD, RawBytes(&qword, sizeof(qword))},
        {"REG_BINARY with zeros", REG_BINARY, {0, 1, 0, 255, 0x60, 0, 0}},
        {"REG_BINARY of 28 bytes", REG_BINARY, std::vector<BYTE>(28, 0xAB)},
        {"REG_NONE without data", REG_NONE, {}},
        {"unknown type stored raw", 0x1234, {1, 2, 3}},
    };
}

TEST_F(RegistryTest, TypedValuesReadBackAsWrittenBeforeAndAfterARestart)
{
    const std::vector<stTypedCase> cases = TypedCases();
    HKEY key = Create(HKEY_CURRENT_USER, L"SOFTWARE\\NELMAR\\Zyldor For Solidworks\\Preferences");
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        const std::wstring name = L"value" + std::to_wstring(i);
        // The empty case may pass a null data pointer, which is accepted because its size is 0.
        ASSERT_EQ(RegSetValueExW(key, name.c_str(), 0, cases[i].type, cases[i].data.data(),
                                 static_cast<DWORD>(cases[i].data.size())),
                  Status(ERROR_SUCCESS))
            << cases[i].label;
    }
    ASSERT_EQ(RegCloseKey(key), Status(ERROR_SUCCESS));

    // The first pass reads what this process just wrote; the reset at its end makes the second
    // pass read the same values back from the file.
    for (int pass = 0; pass < 2; ++pass)
    {
        ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\NELMAR\\Zyldor For Solidworks\\Preferences", 0, KEY_READ,
                                &key),
                  Status(ERROR_SUCCESS));
        for (std::size_t i = 0; i < cases.size(); ++i)
        {
            SCOPED_TRACE(std::string(cases[i].label) + (pass ? " after a restart" : ""));
            const std::wstring name = L"value" + std::to_wstring(i);
            // Starts at a number that no case uses, so a match shows that the query wrote the
            // type.
            DWORD type = 99;
            DWORD size = 0;
            ASSERT_EQ(RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size), Status(ERROR_SUCCESS));
            EXPECT_EQ(type, cases[i].type);
            ASSERT_EQ(size, cases[i].data.size());
            // Four spare bytes make the buffer larger than the value, so room has to shrink to the
            // stored size. They also give the empty value a buffer that is not null.
            std::vector<BYTE> data(size + 4, 0xEE);
            DWORD room = static_cast<DWORD>(data.size());
            ASSERT_EQ(RegQueryValueExW(key, name.c_str(), nullptr, nullptr, data.data(), &room), Status(ERROR_SUCCESS));
            EXPECT_EQ(room, size);
            data.resize(room);
            EXPECT_EQ(data, cases[i].data);
        }
        RegCloseKey(key);
        RegResetStandIn();
    }
}

TEST_F(RegistryTest, TextIsStoredAsUtf16InTheFile)
{
    HKEY key = Create(HKEY_CURRENT_USER, L"K");
    SetText(key, L"T", L"A\U0001F600");
    RegCloseKey(key);
    const std::vector<std::uint8_t> file = ReadFile(m_File);
    // "A", the surrogate pair and the terminator: 8 bytes of UTF-16LE, no 4-byte units.
    const std::vector<std::uint8_t> expected = {'A', 0, 0x3D, 0xD8, 0x00, 0xDE, 0, 0};
    // Three wchar_t in memory become four UTF-16 units in the file. U+1F600 less 0x10000 is
    // 0xF600: its upper ten bits, 0x3D, give D83D and its lower ten, 0x200, give DE00, each with
    // the low byte first. The search accepts any offset, so this does not depend on the layout
    // around the text.
    EXPECT_NE(std::search(file.begin(), file.end(), expected.begin(), expected.end()), file.end());
    EXPECT_EQ(Text(HKEY_CURRENT_USER, L"K", L"T"), L"A\U0001F600");
}

TEST_F(RegistryTest, QueryFollowsTheBufferSizeProtocol)
{
    HKEY key = Create(HKEY_CURRENT_USER, L"Protocol");
    SetText(key, L"Name", L"0123456789");
    SetText(key, nullptr, L"default");
    // Ten digits and the terminator; sizes are in bytes throughout.
    const DWORD stored = 11 * sizeof(wchar_t);

    DWORD size = 0;
    DWORD type = 0;
    // A null buffer with a size pointer asks for type and size and is a success, not
    // ERROR_MORE_DATA.
    EXPECT_EQ(RegQueryValueExW(key, L"Name", nullptr, &type, nullptr, &size), Status(ERROR_SUCCESS));
    EXPECT_EQ(size, stored);
    EXPECT_EQ(type, REG_SZ);

    wchar_t buffer[16];
    // A known filling, so that a partial write by the failing query would show.
    std::fill(std::begin(buffer), std::end(buffer), L'#');
    size = 10 * sizeof(wchar_t); // one short: room for the text but not its terminator
    EXPECT_EQ(RegQueryValueExW(key, L"Name", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size),
              Status(ERROR_MORE_DATA));
    // The failed call still reports the bytes needed, so a caller can allocate and ask again.
    EXPECT_EQ(size, stored);
    EXPECT_EQ(buffer[0], L'#') << "a buffer too small is left untouched";

    size = stored;
    EXPECT_EQ(RegQueryValueExW(key, L"Name", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size),
              Status(ERROR_SUCCESS));
    EXPECT_EQ(std::wstring(buffer), L"0123456789");

    size = sizeof(buffer);
    EXPECT_EQ(RegQueryValueExW(key, L"Name", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size),
              Status(ERROR_SUCCESS));
    EXPECT_EQ(size, stored) << "a larger buffer gets the stored size back";

    type = 0;
    // Without buffer and size the call just tests for the value and gives its type.
    EXPECT_EQ(RegQueryValueExW(key, L"Name", nullptr, &type, nullptr, nullptr), Status(ERROR_SUCCESS));
    EXPECT_EQ(type, REG_SZ);
    // A buffer of unknown size is refused rather than written to.
    EXPECT_EQ(RegQueryValueExW(key, L"Name", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), nullptr),
              Status(ERROR_INVALID_PARAMETER));
    DWORD reserved = 0;
    EXPECT_EQ(RegQueryValueExW(key, L"Name", &reserved, nullptr, nullptr, &size), Status(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(RegQueryValueExW(key, L"Missing", nullptr, nullptr, nullptr, &size), Status(ERROR_FILE_NOT_FOUND));

    // The null and the empty name are both the default value.
    EXPECT_EQ(Text(HKEY_CURRENT_USER, L"Protocol", L""), L"default");
    EXPECT_EQ(Text(HKEY_CURRENT_USER, L"Protocol", nullptr), L"default");

    // Null data is an error when the size says there are 4 bytes, and fine for an empty value on
    // the next line.
    EXPECT_EQ(RegSetValueExW(key, L"X", 0, REG_BINARY, nullptr, 4), Status(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(RegSetValueExW(key, L"Empty", 0, REG_BINARY, nullptr, 0), Status(ERROR_SUCCESS));
    // A partial trailing wchar_t of text is dropped.
    const std::vector<BYTE> odd = Bytes(L"ab");
    // With 4-byte wchar_t this passes 5 bytes: one whole character and a stray byte. The stored
    // size of one character shows that no terminator is added either.
    EXPECT_EQ(RegSetValueExW(key, L"Odd", 0, REG_SZ, odd.data(), sizeof(wchar_t) + 1), Status(ERROR_SUCCESS));
    EXPECT_EQ(RegQueryValueExW(key, L"Odd", nullptr, nullptr, nullptr, &size), Status(ERROR_SUCCESS));
    EXPECT_EQ(size, sizeof(wchar_t));
    RegCloseKey(key);
}

TEST_F(RegistryTest, NamesCompareWithoutRegardToCaseAndKeepTheirCase)
{
    DWORD disposition = 0;
    // The disposition tells whether the call made the key or found it; the same path in other
    // letter case must find it.
    HKEY key = Create(HKEY_CURRENT_USER, L"Software\\NELMAR\\Zyldor", KEY_ALL_ACCESS, &disposition);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    SetText(key, L"Title", L"first");
    RegCloseKey(key);

    key = Create(HKEY_CURRENT_USER, L"SOFTWARE\\nelmar\\ZYLDOR", KEY_ALL_ACCESS, &disposition);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    // Replaces the value written as Title instead of adding a second one, so all later lookups
    // answer this text.
    SetText(key, L"TITLE", L"second");
    RegCloseKey(key);

    const struct
    {
        const wchar_t* key;
        const wchar_t* value;
    } spellings[] = {{L"software\\Nelmar\\zyldor", L"title"}, {L"SOFTWARE\\NELMAR\\ZYLDOR\\", L"TiTlE"}};
    for (const auto& spelling : spellings)
        EXPECT_EQ(Text(HKEY_CURRENT_USER, spelling.key, spelling.value), L"second");

    // Enumeration shows the names as first written.
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"software", 0, KEY_READ, &key), Status(ERROR_SUCCESS));
    wchar_t name[64];
    DWORD length = 64;
    ASSERT_EQ(RegEnumKeyExW(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr), Status(ERROR_SUCCESS));
    EXPECT_EQ(std::wstring(name), L"NELMAR");
    RegCloseKey(key);
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"software\\nelmar\\zyldor", 0, KEY_READ, &key), Status(ERROR_SUCCESS));
    length = 64;
    ASSERT_EQ(RegEnumValueW(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr), Status(ERROR_SUCCESS));
    // The rewrite as TITLE changed the data and left the name as first written.
    EXPECT_EQ(std::wstring(name), L"Title");
    RegCloseKey(key);

    // Beyond ASCII too, as Windows folds them; but different letters stay different.
    const struct
    {
        const wchar_t* created;
        const wchar_t* opened;
        bool same;
    } letters[] = {
        {L"Ärger", L"äRGER", true}, {L"Привет", L"ПРИВЕТ", true}, {L"Łódź", L"ŁÓDŹ", true},      {L"σ", L"Σ", true},
        {L"ÿ", L"Ÿ", true},         {L"a", L"b", false},          {L"straße", L"STRASSE", false}};
    // Just the first spelling is created, so the open succeeds only if both fold to the same name.
    // Folding goes letter by letter: the sharp s does not turn into SS, so those two stay
    // different keys.
    for (const auto& letter : letters)
    {
        HKEY made = Create(HKEY_CURRENT_USER, (std::wstring(L"Letters\\") + letter.created).c_str());
        RegCloseKey(made);
        HKEY found = nullptr;
        const LSTATUS status =
            RegOpenKeyExW(HKEY_CURRENT_USER, (std::wstring(L"Letters\\") + letter.opened).c_str(), 0, KEY_READ, &found);
        EXPECT_EQ(status == Status(ERROR_SUCCESS), letter.same) << Narrow(letter.created);
        RegCloseKey(found);
    }
}

TEST_F(RegistryTest, EnumerationsAndKeyInformation)
{
    HKEY key = Create(HKEY_CURRENT_USER, L"Enum");
    // Created out of order and in mixed case, so the sorted list expected below cannot come from
    // the order of creation.
    for (const wchar_t* name : {L"beta", L"Alpha", L"gamma", L"Delta-long-name"})
        RegCloseKey(Create(key, name));
    SetText(key, L"zeta", L"1");
    SetText(key, L"Alpha", L"22");
    const DWORD number = 7;
    ASSERT_EQ(RegSetValueExW(key, L"m", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof(number)),
              Status(ERROR_SUCCESS));
    SetText(key, L"zeta", L"333"); // rewriting keeps its place

    DWORD subKeys = 0, longestKey = 0, values = 0, longestName = 0, largest = 0;
    ASSERT_EQ(RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subKeys, &longestKey, nullptr, &values, &longestName,
                               &largest, nullptr, nullptr),
              Status(ERROR_SUCCESS));
    // Name lengths are in characters without the terminator: 15 for Delta-long-name, 5 for Alpha.
    // The largest data is in bytes with it: 333 takes 4 units.
    EXPECT_EQ(subKeys, 4u);
    EXPECT_EQ(longestKey, 15u);
    EXPECT_EQ(values, 3u);
    EXPECT_EQ(longestName, 5u);
    EXPECT_EQ(largest, 4 * sizeof(wchar_t));

    std::vector<std::wstring> keys;
    for (DWORD i = 0;; ++i)
    {
        wchar_t name[64];
        // Set again on every turn, because the call replaces the room it was given with the length
        // of the name.
        DWORD length = 64;
        FILETIME written{};
        const LSTATUS status = RegEnumKeyExW(key, i, name, &length, nullptr, nullptr, nullptr, &written);
        if (status == Status(ERROR_NO_MORE_ITEMS))
            break;
        ASSERT_EQ(status, Status(ERROR_SUCCESS));
        EXPECT_EQ(length, std::wcslen(name));
        // A present-day time has a non-zero upper half, so zero would mean that the time was never
        // filled in.
        EXPECT_NE(written.dwHighDateTime, 0u);
        keys.push_back(name);
    }
    // Sub-keys come sorted without regard to case, whereas the values further down come in the
    // order they were first written.
    EXPECT_EQ(keys, (std::vector<std::wstring>{L"Alpha", L"beta", L"Delta-long-name", L"gamma"}));

    wchar_t exact[16];
    DWORD length = 15; // the name fits, its terminator does not
    // The room passed in counts the terminator, while the length handed back does not: 15 is too
    // little, 16 works and answers 15.
    EXPECT_EQ(RegEnumKeyExW(key, 2, exact, &length, nullptr, nullptr, nullptr, nullptr), Status(ERROR_MORE_DATA));
    length = 16;
    EXPECT_EQ(RegEnumKeyExW(key, 2, exact, &length, nullptr, nullptr, nullptr, nullptr), Status(ERROR_SUCCESS));
    EXPECT_EQ(length, 15u);
    EXPECT_EQ(std::wstring(exact), L"Delta-long-name");

    std::vector<std::wstring> names;
    std::vector<DWORD> types;
    for (DWORD i = 0;; ++i)
    {
        wchar_t name[64];
        DWORD nameLength = 64;
        DWORD type = 0;
        BYTE data[64];
        DWORD size = sizeof(data);
        const LSTATUS status = RegEnumValueW(key, i, name, &nameLength, nullptr, &type, data, &size);
        if (status == Status(ERROR_NO_MORE_ITEMS))
            break;
        ASSERT_EQ(status, Status(ERROR_SUCCESS));
        names.push_back(name);
        types.push_back(type);
    }
    // The second write to zeta did not move it to the end.
    EXPECT_EQ(names, (std::vector<std::wstring>{L"zeta", L"Alpha", L"m"}));
    EXPECT_EQ(types, (std::vector<DWORD>{REG_SZ, REG_SZ, REG_DWORD}));

    wchar_t name[64];
    DWORD nameLength = 64;
    BYTE data[2];
    DWORD size = sizeof(data);
    EXPECT_EQ(RegEnumValueW(key, 0, name, &nameLength, nullptr, nullptr, data, &size), Status(ERROR_MORE_DATA));
    // When the data does not fit, size reports the bytes needed, here for 333 and its terminator.
    EXPECT_EQ(size, 4 * sizeof(wchar_t));
    nameLength = 2;
    // The same error covers a name that does not fit: room for 2 against the 4 letters of zeta.
    EXPECT_EQ(RegEnumValueW(key, 0, name, &nameLength, nullptr, nullptr, nullptr, nullptr), Status(ERROR_MORE_DATA));
    RegCloseKey(key);

    // Enumerating needs the right; a read handle cannot write.
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Enum", 0, KEY_QUERY_VALUE, &key), Status(ERROR_SUCCESS));
    length = 64;
    // KEY_QUERY_VALUE allows reading values but not listing sub-keys.
    EXPECT_EQ(RegEnumKeyExW(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr), Status(ERROR_ACCESS_DENIED));
    RegCloseKey(key);
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Enum", 0, KEY_READ, &key), Status(ERROR_SUCCESS));
    // KEY_READ lacks the right to set values, which deleting a value needs as well.
    EXPECT_EQ(RegSetValueExW(key, L"x", 0, REG_BINARY, data, 1), Status(ERROR_ACCESS_DENIED));
    EXPECT_EQ(RegDeleteValueW(key, L"zeta"), Status(ERROR_ACCESS_DENIED));
    RegCloseKey(key);
}

TEST_F(RegistryTest, DeletingValuesKeysAndTrees)
{
    HKEY root = Create(HKEY_CURRENT_USER, L"Del");
    SetText(root, L"keep", L"1");
    SetText(root, L"drop", L"2");
    EXPECT_EQ(RegDeleteValueW(root, L"DROP"), Status(ERROR_SUCCESS));
    EXPECT_EQ(RegDeleteValueW(root, L"drop"), Status(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(Text(HKEY_CURRENT_USER, L"Del", L"keep"), L"1");

    RegCloseKey(Create(root, L"a\\b\\c"));
    // Opens the key just made and keeps the handle, to see below what becomes of it once the key
    // is deleted.
    HKEY leaf = Create(root, L"a\\b\\c");
    EXPECT_EQ(RegDeleteKeyW(root, L"a\\b"), Status(ERROR_ACCESS_DENIED)) << "a key with sub-keys stays";
    EXPECT_EQ(RegDeleteKeyW(root, L"a\\B\\C"), Status(ERROR_SUCCESS));
    EXPECT_EQ(RegDeleteKeyW(root, L"a\\b\\c"), Status(ERROR_FILE_NOT_FOUND));
    // A handle to a deleted key stays dead even when a key of that name is made again.
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExW(leaf, L"x", nullptr, nullptr, nullptr, &size), Status(ERROR_KEY_DELETED));
    RegCloseKey(Create(root, L"a\\b\\c"));
    // The new key has the same path, yet the old handle does not attach to it; a handle belongs to
    // the key it was opened on, not to the name.
    EXPECT_EQ(RegSetValueExW(leaf, L"x", 0, REG_NONE, nullptr, 0), Status(ERROR_KEY_DELETED));
    // A dead handle still has to be closed, and closing it succeeds.
    EXPECT_EQ(RegCloseKey(leaf), Status(ERROR_SUCCESS));

    // The settings store's own procedure: count, then delete from the last sub-key down.
    HKEY tree = Create(root, L"tree");
    for (const wchar_t* path : {L"x\\1", L"x\\2", L"y", L"z\\deep\\deeper"})
        RegCloseKey(Create(tree, path));
    SetText(tree, L"v", L"1");
    DWORD count = 0, longest = 0;
    ASSERT_EQ(RegQueryInfoKeyW(tree, nullptr, nullptr, nullptr, &count, &longest, nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr),
              Status(ERROR_SUCCESS));
    // Counts direct sub-keys only: x, y and z, though seven keys lie below tree.
    EXPECT_EQ(count, 3u);
    // Unlike RegDeleteKeyW, this takes the named key together with everything below it.
    EXPECT_EQ(RegDeleteTreeW(tree, L"z"), Status(ERROR_SUCCESS));
    HKEY gone = nullptr;
    EXPECT_EQ(RegOpenKeyExW(tree, L"z\\deep", 0, KEY_READ, &gone), Status(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(gone, nullptr);
    EXPECT_EQ(RegDeleteTreeW(tree, L"z"), Status(ERROR_FILE_NOT_FOUND));

    // Without a sub-key, the key is emptied and kept.
    EXPECT_EQ(RegDeleteTreeW(tree, nullptr), Status(ERROR_SUCCESS));
    // Starts at a wrong number, so the 0 below must come from the call.
    DWORD values = 9;
    ASSERT_EQ(RegQueryInfoKeyW(tree, nullptr, nullptr, nullptr, &count, nullptr, nullptr, &values, nullptr, nullptr,
                               nullptr, nullptr),
              Status(ERROR_SUCCESS));
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(values, 0u);
    RegCloseKey(tree);

    // Deleting a tree needs the rights to see and delete it.
    RegCloseKey(Create(root, L"guarded\\child"));
    HKEY reader = nullptr;
    ASSERT_EQ(RegOpenKeyExW(root, L"guarded", 0, KEY_READ, &reader), Status(ERROR_SUCCESS));
    // The refusal concerns the rights of the handle passed in; the key itself could be deleted
    // through root.
    EXPECT_EQ(RegDeleteTreeW(reader, nullptr), Status(ERROR_ACCESS_DENIED));
    RegCloseKey(reader);

    // Predefined keys and the home of HKEY_CLASSES_ROOT are never deleted.
    EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, L""), Status(ERROR_ACCESS_DENIED));
    EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Classes"), Status(ERROR_ACCESS_DENIED));
    RegCloseKey(Create(HKEY_CLASSES_ROOT, L"Some.Class"));
    // Refused because the tree contains Classes, but what lies below has still gone: the next two
    // opens find Some.Class deleted and Classes in place. A failure here therefore does not mean
    // that nothing changed.
    EXPECT_EQ(RegDeleteTreeW(HKEY_LOCAL_MACHINE, L"software"), Status(ERROR_ACCESS_DENIED));
    HKEY classes = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, L"Some.Class", 0, KEY_READ, &classes), Status(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Classes", 0, KEY_READ, &classes), Status(ERROR_SUCCESS));
    RegCloseKey(classes);
    RegCloseKey(root);
}

TEST_F(RegistryTest, BadArgumentsAndPaths)
{
    HKEY key = nullptr;
    const struct
    {
        const wchar_t* path;
        LSTATUS status;
    } paths[] = {
        {L"\\Leading", Status(ERROR_BAD_PATHNAME)},
        {L"a\\\\b", Status(ERROR_BAD_PATHNAME)},
        {L"a\\b\\\\", Status(ERROR_BAD_PATHNAME)},
        {L"Trailing\\", Status(ERROR_SUCCESS)},
        {L"", Status(ERROR_SUCCESS)},
    };
    for (const auto& path : paths)
    {
        EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path.path, 0, nullptr, 0, KEY_READ, nullptr, &key, nullptr),
                  path.status)
            << Narrow(path.path);
        // Success has to come with a handle and failure with null.
        EXPECT_EQ(key != nullptr, path.status == Status(ERROR_SUCCESS));
        RegCloseKey(key);
    }
    // A key name may have 255 characters; 256 is one too many, and the limit itself is tried next.
    const std::wstring longName(256, L'n');
    EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, longName.c_str(), 0, nullptr, 0, KEY_READ, nullptr, &key, nullptr),
              Status(ERROR_INVALID_PARAMETER));
    RegCloseKey(Create(HKEY_CURRENT_USER, std::wstring(255, L'n').c_str()));
    EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, nullptr, 0, nullptr, 0, KEY_READ, nullptr, &key, nullptr),
              Status(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"v", 0, nullptr, 1 /* volatile */, KEY_READ, nullptr, &key, nullptr),
              Status(ERROR_INVALID_PARAMETER));

    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"No\\Such\\Key", 0, KEY_READ, &key), Status(ERROR_FILE_NOT_FOUND));
    // The loop above left key holding a closed handle, so null here shows that failing calls clear
    // the result.
    EXPECT_EQ(key, nullptr);
    // A made-up number that was never handed out; it must be refused without being dereferenced.
    const HKEY bogus = reinterpret_cast<HKEY>(std::uintptr_t{0x4242});
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExW(bogus, L"x", nullptr, nullptr, nullptr, &size), Status(ERROR_INVALID_HANDLE));
    EXPECT_EQ(RegQueryValueExW(nullptr, L"x", nullptr, nullptr, nullptr, &size), Status(ERROR_INVALID_HANDLE));
    EXPECT_EQ(RegCloseKey(bogus), Status(ERROR_INVALID_HANDLE));
    key = Create(HKEY_CURRENT_USER, L"Twice");
    EXPECT_EQ(RegCloseKey(key), Status(ERROR_SUCCESS));
    // A closed handle is no longer known, so closing it twice is an error. Closing a predefined
    // key succeeds, and the key goes on working, as the open below shows.
    EXPECT_EQ(RegCloseKey(key), Status(ERROR_INVALID_HANDLE));
    EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), Status(ERROR_SUCCESS));

    // A handle that may not create sub-keys opens existing ones but makes none.
    HKEY reader = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Twice", 0, KEY_READ, &reader), Status(ERROR_SUCCESS));
    // The right is checked on the parent handle; asking for no more than KEY_READ on the child
    // does not help.
    EXPECT_EQ(RegCreateKeyExW(reader, L"child", 0, nullptr, 0, KEY_READ, nullptr, &key, nullptr),
              Status(ERROR_ACCESS_DENIED));
    RegCloseKey(reader);
}

// What registering the add-in writes and unregistering removes, through HKEY_CLASSES_ROOT.
TEST_F(RegistryTest, ComRegistrationLayoutSurvivesARestartAndUnregisters)
{
    const wchar_t* clsid = L"{6F2C1D0A-3E1B-4C55-9A7E-2B8D4F1E0C31}";
    HKEY progId = Create(HKEY_CLASSES_ROOT, L"ZDForSW.SwAddin");
    SetText(progId, nullptr, L"SwAddin Class");
    // Created through the open progId handle, so the path is relative to that key.
    HKEY curVer = Create(progId, L"CurVer");
    SetText(curVer, nullptr, L"ZDForSW.SwAddin.1");
    RegCloseKey(curVer);
    RegCloseKey(progId);
    // One call makes CLSID, the class key and InprocServer32.
    HKEY server = Create(HKEY_CLASSES_ROOT, (std::wstring(L"CLSID\\") + clsid + L"\\InprocServer32").c_str());
    SetText(server, nullptr, L"/opt/zyldor/zdforsw.so");
    SetText(server, L"ThreadingModel", L"Both");
    RegCloseKey(server);
    HKEY addIn = Create(HKEY_LOCAL_MACHINE, (std::wstring(L"SOFTWARE\\SolidWorks\\AddIns\\") + clsid).c_str());
    const DWORD zero = 0;
    ASSERT_EQ(RegSetValueExW(addIn, nullptr, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&zero), sizeof(zero)),
              Status(ERROR_SUCCESS));
    SetText(addIn, L"Description", L"3D Reverse engineering solution");
    SetText(addIn, L"Title", L"ZYLDOR");
    RegCloseKey(addIn);

    // From here on the answers come from the file.
    RegResetStandIn();
    // Written through HKEY_CLASSES_ROOT and read through HKEY_LOCAL_MACHINE in other letter case:
    // both roots lead to the same keys.
    EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Classes\\zdforsw.swaddin\\CurVer", nullptr), L"ZDForSW.SwAddin.1");
    EXPECT_EQ(
        Text(HKEY_CLASSES_ROOT, (std::wstring(L"CLSID\\") + clsid + L"\\InprocServer32").c_str(), L"ThreadingModel"),
        L"Both");
    const std::wstring addInPath = std::wstring(L"SOFTWARE\\SolidWorks\\AddIns\\") + clsid;
    EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, addInPath.c_str(), L"Title"), L"ZYLDOR");
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, addInPath.c_str(), 0, KEY_READ, &addIn), Status(ERROR_SUCCESS));
    // Starts at 1, so the stored 0 must really have been read.
    DWORD type = 0, value = 1, size = sizeof(value);
    EXPECT_EQ(RegQueryValueExW(addIn, L"", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size),
              Status(ERROR_SUCCESS));
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(value, 0u);
    RegCloseKey(addIn);

    EXPECT_EQ(RegDeleteTreeW(HKEY_CLASSES_ROOT, L"ZDForSW.SwAddin"), Status(ERROR_SUCCESS));
    EXPECT_EQ(RegDeleteTreeW(HKEY_CLASSES_ROOT, (std::wstring(L"CLSID\\") + clsid).c_str()), Status(ERROR_SUCCESS));
    EXPECT_EQ(RegDeleteTreeW(HKEY_LOCAL_MACHINE, addInPath.c_str()), Status(ERROR_SUCCESS));
    // Drops the memory state, so the checks below see whether the deletions reached the file.
    RegResetStandIn();
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, L"ZDForSW.SwAddin", 0, KEY_READ, &key), Status(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, addInPath.c_str(), 0, KEY_READ, &key), Status(ERROR_FILE_NOT_FOUND));
    // Only the named trees go; their parents, AddIns here and CLSID below, stay even when empty.
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\SolidWorks\\AddIns", 0, KEY_READ, &key),
              Status(ERROR_SUCCESS));
    RegCloseKey(key);
    ASSERT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, L"CLSID", 0, KEY_READ, &key), Status(ERROR_SUCCESS));
    RegCloseKey(key);
}

// Runs body in a child process, as another program using the same store would, and waits for it.
void InChild(const std::function<void()>& body)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // The child must end right after the body, or it would go on through the parent's test and
        // remove the store folder in TearDown. Failed checks inside the body are not seen by the
        // parent, so the body reports trouble by leaving with a non-zero code.
        body();
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(RegistryTest, AnotherProcessSeesWhatOneWrote)
{
    HKEY key = Create(HKEY_CURRENT_USER, L"Shared");
    SetText(key, L"mine", L"parent");
    // Reads before the child writes, so the parent already holds a state without that value and
    // has to notice the newer file.
    EXPECT_EQ(Text(HKEY_CURRENT_USER, L"Shared", L"theirs"), L"<error 2>");

    // The exit codes tell a failed open (1) from a failed write (2).
    InChild([] {
        HKEY other = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Shared", 0, KEY_ALL_ACCESS, &other) != Status(ERROR_SUCCESS))
            ::_exit(1);
        const std::vector<BYTE> bytes = Bytes(L"child");
        if (RegSetValueExW(other, L"theirs", 0, REG_SZ, bytes.data(), static_cast<DWORD>(bytes.size())) !=
            Status(ERROR_SUCCESS))
            ::_exit(2);
    });
    // No restart: the replaced file is read again, and the open handle still works.
    EXPECT_EQ(Text(HKEY_CURRENT_USER, L"Shared", L"theirs"), L"child");
    EXPECT_EQ(Text(HKEY_CURRENT_USER, L"Shared", L"mine"), L"parent");
    // Written through the handle opened before the child's change. The write must build on the
    // file as it now stands; saving the older state would lose the child's value.
    SetText(key, L"after", L"parent again");
    RegCloseKey(key);
    EXPECT_EQ(Text(HKEY_CURRENT_USER, L"Shared", L"theirs"), L"child") << "a later write keeps the other's value";
}

TEST_F(RegistryTest, ProcessesAndThreadsWritingAtOnceLoseNothing)
{
    constexpr int WRITERS = 3;
    constexpr int VALUES = 20;
    // Each writer fills a key of its own, so a lost update shows as a count below 20. The key is
    // opened anew for every value, which makes creating and writing compete as well.
    auto write = [](int writer) {
        for (int i = 0; i < VALUES; ++i)
        {
            HKEY key = nullptr;
            const std::wstring path = L"Busy\\writer" + std::to_wstring(writer);
            if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                nullptr) != Status(ERROR_SUCCESS))
                return false;
            const DWORD value = static_cast<DWORD>(i);
            const std::wstring name = L"v" + std::to_wstring(i);
            const bool ok = RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                                           sizeof(value)) == Status(ERROR_SUCCESS);
            RegCloseKey(key);
            if (!ok)
                return false;
        }
        return true;
    };
    std::vector<pid_t> children;
    // The processes are forked before a thread starts: fork copies just the calling thread, and a
    // lock held by another would stay locked in the child.
    for (int writer = 0; writer < WRITERS; ++writer)
    {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            ::_exit(write(writer) ? 0 : 1);
        children.push_back(child);
    }
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    // Numbers 3 to 5, after the processes' 0 to 2. The lambda takes writer by value, because the
    // loop changes it while the thread runs.
    for (int writer = WRITERS; writer < 2 * WRITERS; ++writer)
        threads.emplace_back([&, writer] {
            if (!write(writer))
                ++failures;
        });
    for (std::thread& thread : threads)
        thread.join();
    for (pid_t child : children)
    {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(failures.load(), 0);

    // The counts are to come from the file, not from what this process remembers.
    RegResetStandIn();
    for (int writer = 0; writer < 2 * WRITERS; ++writer)
    {
        HKEY key = nullptr;
        ASSERT_EQ(
            RegOpenKeyExW(HKEY_CURRENT_USER, (L"Busy\\writer" + std::to_wstring(writer)).c_str(), 0, KEY_READ, &key),
            Status(ERROR_SUCCESS));
        DWORD values = 0;
        RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr, nullptr,
                         nullptr);
        EXPECT_EQ(values, static_cast<DWORD>(VALUES)) << "writer " << writer;
        RegCloseKey(key);
    }
}

TEST_F(RegistryTest, TheFileIsReplacedWholeNeverSeenHalfWritten)
{
    HKEY key = Create(HKEY_CURRENT_USER, L"Atomic");
    // Puts a complete file in place before the child starts, so the reader does not meet an absent
    // one.
    SetText(key, L"seed", L"0");
    RegCloseKey(key);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        HKEY writer = nullptr;
        RegOpenKeyExW(HKEY_CURRENT_USER, L"Atomic", 0, KEY_SET_VALUE, &writer);
        for (int i = 0; i < 150; ++i)
        {
            // The size grows from 200 to 5713 bytes while the names repeat after seven, so the
            // file changes in length and content at nearly every write.
            const std::vector<BYTE> bytes(std::size_t(200 + 37 * i), static_cast<BYTE>(i));
            RegSetValueExW(writer, (L"blob" + std::to_wstring(i % 7)).c_str(), 0, REG_BINARY, bytes.data(),
                           static_cast<DWORD>(bytes.size()));
        }
        ::_exit(0);
    }
    int reads = 0;
    int broken = 0;
    // WNOHANG makes waitpid answer 0 while the child runs, so the loop reads as often as it can
    // until the last write is done.
    for (int status = 0; ::waitpid(child, &status, WNOHANG) == 0; ++reads)
    {
        const std::vector<std::uint8_t> bytes = ReadFile(m_File);
        stRegistryTrees trees;
        // The file is read directly, without the registry functions and their locking; each read
        // has to give one complete state, old or new.
        if (!cRegistryStore::Parse(bytes.data(), bytes.size(), trees))
            ++broken;
    }
    EXPECT_EQ(broken, 0) << "of " << reads << " reads";
    // Nothing but the store and its lock file is left beside it.
    EXPECT_EQ(LeftoverFiles(), (std::vector<std::wstring>{L"registry.dat", L"registry.dat.lock"}));
}

TEST_F(RegistryTest, AWriteThatCannotBeSavedFailsAndIsUndone)
{
    // The store's folder is a file, so nothing can be written there.
    WriteFile(m_Folder / "blocked", {1, 2, 3});
    ::setenv("ZYLDOR_REGISTRY_FILE", (m_Folder / "blocked" / "registry.dat").c_str(), 1);
    HKEY key = nullptr;
    // The key cannot be saved, so the create fails as a whole and gives no handle.
    EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Nowhere", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              Status(ERROR_CANTWRITE));
    EXPECT_EQ(key, nullptr);
    // The failed key must not linger in memory either, or this process would see a key that no
    // other one has.
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Nowhere", 0, KEY_READ, &key), Status(ERROR_FILE_NOT_FOUND));
    const std::vector<BYTE> bytes = Bytes(L"x");
    // Sets a value on the predefined key itself, so the failing save is that of the value and not
    // of a new key.
    EXPECT_EQ(RegSetValueExW(HKEY_CURRENT_USER, L"top", 0, REG_SZ, bytes.data(), static_cast<DWORD>(bytes.size())),
              Status(ERROR_CANTWRITE));
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExW(HKEY_CURRENT_USER, L"top", nullptr, nullptr, nullptr, &size),
              Status(ERROR_FILE_NOT_FOUND));
}

TEST_F(RegistryTest, AWriteGroupReachesTheFileOnceAtItsOutermostEnd)
{
    // Makes sure the file exists before the group starts, so the later comparison is with real
    // content.
    SetText(HKEY_CURRENT_USER, L"before", L"0");
    const std::vector<std::uint8_t> untouched = ReadFile(m_File);

    RegBeginWriteGroupStandIn();
    HKEY key = Create(HKEY_CURRENT_USER, L"Group");
    // Groups nest: the end at the inner level answers success without saving, and the outer one
    // does the write.
    RegBeginWriteGroupStandIn();
    for (int i = 0; i < 50; ++i)
        SetText(key, std::to_wstring(i).c_str(), L"v");
    EXPECT_EQ(RegEndWriteGroupStandIn(), Status(ERROR_SUCCESS));
    RegCloseKey(key);
    EXPECT_EQ(Text(HKEY_CURRENT_USER, L"Group", L"49"), L"v") << "the group's changes are seen at once here";
    EXPECT_EQ(ReadFile(m_File), untouched) << "nothing is written before the outermost end";
    EXPECT_EQ(RegEndWriteGroupStandIn(), Status(ERROR_SUCCESS));

    // Forgets the memory state, to show that the outermost end saved the group and kept the value
    // from before it.
    RegResetStandIn();
    EXPECT_EQ(Text(HKEY_CURRENT_USER, L"Group", L"49"), L"v");
    EXPECT_EQ(Text(HKEY_CURRENT_USER, L"", L"before"), L"0");
    EXPECT_EQ(RegEndWriteGroupStandIn(), Status(ERROR_SUCCESS)) << "an end without a start changes nothing";
}

TEST_F(RegistryTest, AWriteGroupThatCannotBeSavedIsUndoneWhole)
{
    WriteFile(m_Folder / "blocked", {1, 2, 3});
    ::setenv("ZYLDOR_REGISTRY_FILE", (m_Folder / "blocked" / "registry.dat").c_str(), 1);
    // Inside the group creating and setting succeed, since saving is put off; the error comes out
    // at the end of the group. A caller must check that last answer.
    RegBeginWriteGroupStandIn();
    HKEY key = Create(HKEY_CURRENT_USER, L"Nowhere");
    SetText(key, L"value", L"x");
    RegCloseKey(key);
    EXPECT_EQ(RegEndWriteGroupStandIn(), Status(ERROR_CANTWRITE));
    // Error 2 is ERROR_FILE_NOT_FOUND: the key is gone, although its calls had reported success.
    EXPECT_EQ(Text(HKEY_CURRENT_USER, L"Nowhere", L"value"), L"<error 2>");
}

// Damaged or foreign store files: each is set aside unread, never crashes, never costs a huge
// allocation, and the store goes on empty.
struct stDamageCase
{
    const char* label;
    // Takes a copy of a good file and answers the damaged one, so the cases do not affect each
    // other.
    std::function<std::vector<std::uint8_t>(std::vector<std::uint8_t>)> damage;
};

// Recomputes the checksum over everything after the header and stores it at offset 12, low byte
// first. Cases that damage the structure need this; otherwise the checksum would already reject
// them and the check meant to be tested would not be reached.
void SetCrc(std::vector<std::uint8_t>& bytes)
{
    const std::uint32_t crc =
        cRegistryStore::Crc32(bytes.data() + cRegistryStore::HEADER_BYTES, bytes.size() - cRegistryStore::HEADER_BYTES);
    for (int i = 0; i < 4; ++i)
        bytes[12 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
}

// Writes the low byte first: the value 2 becomes 02 00 00 00. The four bytes from at on must exist
// already, since nothing is appended.
void PutU32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::vector<stDamageCase> DamageCases()
{
    using Bytes_ = std::vector<std::uint8_t>;
    return {
        {"empty file", [](Bytes_) { return Bytes_{}; }},
        {"foreign text", [](Bytes_) { return Bytes_{'[', 'S', 'e', 't', 't', 'i', 'n', 'g', 's', ']', '\n'}; }},
        {"truncated",
         [](Bytes_ b) {
             b.resize(b.size() / 2);
             return b;
         }},
        {"one bit flipped",
         [](Bytes_ b) {
             // The stored checksum is left as it was, so it no longer matches the content.
             b[b.size() / 2] ^= 0x10;
             return b;
         }},
        {"newer version",
         [](Bytes_ b) {
             // The version lies in the header, which the checksum does not cover, so none is
             // recomputed.
             PutU32(b, 8, 2);
             return b;
         }},
        {"key count far beyond the file",
         [](Bytes_ b) {
             // Claims 4294967295 keys in a short file; the count has to be doubted before memory
             // is set aside for it.
             PutU32(b, 16, 0xFFFFFFFFu);
             SetCrc(b);
             return b;
         }},
        {"bytes after the last key",
         [](Bytes_ b) {
             // The checksum takes in the extra byte, so the parser itself has to notice that data
             // is left over.
             b.push_back(0);
             SetCrc(b);
             return b;
         }},
        {"path length beyond the file",
         [](Bytes_ b) {
             // Offset 29: the key count at 16 takes 4 bytes and the root number at 20 takes one,
             // with 8 more before the length.
             PutU32(b, 16 + 4 + 1 + 8, 0x7FFFFFFFu); // the first key's path length
             SetCrc(b);
             return b;
         }},
        {"root number out of range",
         [](Bytes_ b) {
             b[16 + 4] = 7;
             SetCrc(b);
             return b;
         }},
    };
}

TEST_F(RegistryTest, ADamagedStoreFileIsSetAsideAndTheStoreStartsEmpty)
{
    // A good store file to damage.
    HKEY key = Create(HKEY_CURRENT_USER, L"SOFTWARE\\NELMAR\\Zyldor For Solidworks\\Preferences");
    SetText(key, L"PointsBudget1", L"5000000");
    RegCloseKey(key);
    const std::vector<std::uint8_t> good = ReadFile(m_File);
    {
        stRegistryTrees trees;
        // Shows that the undamaged bytes parse, so each failure below is due to the damage alone.
        ASSERT_TRUE(cRegistryStore::Parse(good.data(), good.size(), trees));
    }

    for (const stDamageCase& damage : DamageCases())
    {
        SCOPED_TRACE(damage.label);
        RegResetStandIn();
        // Removes the copy set aside in the turn before, so the check further down sees this
        // turn's file. On the first turn there is none, which is no error.
        fs::remove(m_Folder / "registry.dat.bad");
        const std::vector<std::uint8_t> bad = damage.damage(good);
        WriteFile(m_File, bad);

        EXPECT_EQ(Text(HKEY_CURRENT_USER, L"SOFTWARE\\NELMAR\\Zyldor For Solidworks\\Preferences", L"PointsBudget1"),
                  L"<error 2>");
        // Only a write moves the damaged file; a program that just reads leaves it where it is.
        EXPECT_EQ(ReadFile(m_File), bad) << "reading leaves the file alone";

        // The first write after the damage sets the old file aside and starts a new one.
        key = Create(HKEY_CURRENT_USER, L"Fresh");
        SetText(key, L"v", L"new");
        RegCloseKey(key);
        EXPECT_EQ(ReadFile(m_Folder / "registry.dat.bad"), bad) << "the damaged file is kept aside";
        RegResetStandIn();
        EXPECT_EQ(Text(HKEY_CURRENT_USER, L"Fresh", L"v"), L"new");
    }

    // A folder where the file should be: reads are empty, writes fail plainly.
    RegResetStandIn();
    fs::remove(m_File);
    fs::remove(m_Folder / "registry.dat.bad");
    fs::create_directory(m_File);
    EXPECT_EQ(Text(HKEY_CURRENT_USER, L"Fresh", L"v"), L"<error 2>");
    const std::vector<BYTE> bytes = Bytes(L"x");
    // The write succeeds because the folder is moved aside like a damaged file, which makes room
    // for a new store; the check below finds it under the .bad name.
    EXPECT_EQ(RegSetValueExW(HKEY_CURRENT_USER, L"v", 0, REG_SZ, bytes.data(), static_cast<DWORD>(bytes.size())),
              Status(ERROR_SUCCESS));
    EXPECT_TRUE(fs::is_directory(m_Folder / "registry.dat.bad"));
}

TEST(RegistryStore, FileLocationFollowsTheEnvironment)
{
    const char* saved[3] = {std::getenv("ZYLDOR_REGISTRY_FILE"), std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")};
    // Copies the values before the variables change, since getenv's pointers may not survive that.
    // The pointers afterwards tell only which variables were set.
    const std::string keep[3] = {saved[0] ? saved[0] : "", saved[1] ? saved[1] : "", saved[2] ? saved[2] : ""};

    ::setenv("ZYLDOR_REGISTRY_FILE", "C:\\tmp\\store.dat", 1);
    // The location is accepted in Windows spelling: backslashes become slashes and the drive
    // prefix stays.
    EXPECT_EQ(cRegistryStore::DefaultFile(), fs::path("C:/tmp/store.dat"));
    ::unsetenv("ZYLDOR_REGISTRY_FILE");
    ::setenv("XDG_CONFIG_HOME", "/cfg", 1);
    // With no file named outright, the store lies in a zyldor folder below the configuration
    // folder.
    EXPECT_EQ(cRegistryStore::DefaultFile(), fs::path("/cfg/zyldor/registry.dat"));
    ::setenv("XDG_CONFIG_HOME", "relative", 1);
    ::setenv("HOME", "/home/someone", 1);
    // A relative XDG_CONFIG_HOME is ignored and .config below HOME is used instead.
    EXPECT_EQ(cRegistryStore::DefaultFile(), fs::path("/home/someone/.config/zyldor/registry.dat"));

    const char* names[3] = {"ZYLDOR_REGISTRY_FILE", "XDG_CONFIG_HOME", "HOME"};
    for (int i = 0; i < 3; ++i)
    {
        // A variable that was set but empty is set again, and one that was absent is removed, so
        // later tests find the environment as it was.
        if (saved[i])
            ::setenv(names[i], keep[i].c_str(), 1);
        else
            ::unsetenv(names[i]);
    }
}

} // namespace
