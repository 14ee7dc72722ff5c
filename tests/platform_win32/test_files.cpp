/*
 * Exercises the Win32 file, time, code page, module and shell calls against the real file system
 * and environment of a POSIX host. The file tests share a fixture that gives each test a fresh
 * folder and hands out its paths with backslashes, so path translation is tested along with the
 * call itself. Failures are checked through GetLastError straight after the failing call, since a
 * later call may overwrite it. The shell test changes an environment variable of the process and
 * puts it back before it goes on.
 */
#include "platform/win32/windows.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{

namespace fs = std::filesystem;

// Each test works in a folder of its own, named in both separator styles.
class FileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Process id and test name together keep parallel runs and neighbouring tests apart. A
        // folder left by an earlier run with the same id is removed first.
        m_Folder = fs::temp_directory_path() / ("zyldor_files_" + std::to_string(::getpid()) + "_" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_Folder);
        fs::create_directories(m_Folder);
    }
    void TearDown() override { fs::remove_all(m_Folder); }

    // Turns the POSIX path into the form a Windows caller would pass: /tmp/x/a.bmp becomes
    // \tmp\x\a.bmp. The called function has to turn it back to find the file.
    std::wstring Windows(const std::string& name) const
    {
        std::wstring path = Utf8ToWide((m_Folder / name).string());
        for (wchar_t& c : path)
            if (c == L'/')
                c = L'\\';
        return path;
    }

    fs::path m_Folder;
};

TEST_F(FileTest, WritesReadsTimesAndDeletes)
{
    const std::wstring folder = Windows("RuntimeData");
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    EXPECT_FALSE(CreateDirectoryW(folder.c_str(), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    // One call makes one level, so an absent parent is an error of its own, different from a
    // folder that already exists.
    EXPECT_FALSE(CreateDirectoryW(Windows("missing\\deeper").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);

    const std::wstring file = folder + L"\\img_202.bmp";
    HANDLE out = CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(out, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(out, "BMdata", 6, &written, nullptr));
    EXPECT_EQ(written, 6u);
    char buffer[8] = {};
    DWORD read = 0;
    EXPECT_FALSE(ReadFile(out, buffer, 6, &read, nullptr)); // opened for writing only
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    CloseHandle(out);
    EXPECT_TRUE(fs::exists(m_Folder / "RuntimeData" / "img_202.bmp"));

    // Again with CREATE_ALWAYS: truncated, and reported as existing.
    out = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    // The call succeeded, and the last error still tells that a file was replaced; it must be read
    // before WriteFile.
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    ASSERT_TRUE(WriteFile(out, "BM", 2, &written, nullptr));
    CloseHandle(out);
    // CREATE_NEW refuses an existing file, with ERROR_FILE_EXISTS where CREATE_ALWAYS reports
    // ERROR_ALREADY_EXISTS.
    EXPECT_EQ(CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);

    HANDLE in = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(in, INVALID_HANDLE_VALUE);
    // Asks for 8 bytes of a 2-byte file: a short read at the end is a success. A count of 2 rather
    // than 6 also shows that the second open truncated the file.
    ASSERT_TRUE(ReadFile(in, buffer, sizeof(buffer), &read, nullptr));
    EXPECT_EQ(read, 2u);
    EXPECT_EQ(std::string(buffer, 2), "BM");

    FILETIME written_at{}, local{};
    SYSTEMTIME parts{};
    ASSERT_TRUE(GetFileTime(in, nullptr, nullptr, &written_at));
    CloseHandle(in);
    ASSERT_TRUE(FileTimeToLocalFileTime(&written_at, &local));
    ASSERT_TRUE(FileTimeToSystemTime(&local, &parts));
    // The file was written a moment ago, so the year depends on the host clock; only a lower bound
    // can be checked.
    EXPECT_GE(parts.wYear, 2024);
    EXPECT_TRUE(DeleteFileW(file.c_str()));
    EXPECT_FALSE(DeleteFileW(file.c_str()));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(FileTimeTest, SystemTimeOfKnownInstants)
{
    struct stCase
    {
        std::uint64_t ticks;
        WORD year, month, dayOfWeek, day, hour, minute, second, ms;
    };
    // Ticks are units of 100 ns. The last case ends in 1234567 ticks, which is 123.4567 ms, and
    // the expected 123 shows that the rest is cut off.
    const stCase cases[] = {
        {0, 1601, 1, 1, 1, 0, 0, 0, 0},                       // the epoch, a Monday
        {116444736000000000ull, 1970, 1, 4, 1, 0, 0, 0, 0},   // the POSIX epoch, a Thursday
        {132539328001234567ull, 2021, 1, 5, 1, 0, 0, 0, 123}, // 2021-01-01 00:00:00.123
    };
    for (const stCase& c : cases)
    {
        // FILETIME holds the low 32 bits first and the high 32 bits second; the first cast drops
        // the upper half.
        const FILETIME time{static_cast<DWORD>(c.ticks), static_cast<DWORD>(c.ticks >> 32)};
        SYSTEMTIME s{};
        ASSERT_TRUE(FileTimeToSystemTime(&time, &s));
        EXPECT_EQ(s.wYear, c.year);
        EXPECT_EQ(s.wMonth, c.month);
        EXPECT_EQ(s.wDayOfWeek, c.dayOfWeek);
        EXPECT_EQ(s.wDay, c.day);
        EXPECT_EQ(s.wHour, c.hour);
        EXPECT_EQ(s.wSecond, c.second);
        EXPECT_EQ(s.wMilliseconds, c.ms);
    }
}

TEST(CodePageTest, AnsiIsWindows1252AndUtf8RoundTrips)
{
    // "€ é ™" in Windows-1252.
    const char ansi[] = "\x80 \xE9 \x99";
    wchar_t wide[16] = {};
    // A length of -1 means null-terminated input, and the terminator counts in the result: five
    // characters plus one make 6.
    ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, ansi, -1, wide, 16), 6);
    EXPECT_EQ(std::wstring(wide), L"\u20AC \u00E9 \u2122");
    // With a buffer size of 0 the call writes nothing and answers the size needed.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, ansi, -1, nullptr, 0), 6);

    char back[16] = {};
    // Starts as TRUE so that the FALSE checked below must have been written by the call.
    BOOL usedDefault = TRUE;
    ASSERT_EQ(WideCharToMultiByte(CP_THREAD_ACP, 0, wide, -1, back, 16, nullptr, &usedDefault), 6);
    EXPECT_STREQ(back, ansi);
    EXPECT_FALSE(usedDefault);
    // A character the code page lacks becomes the default character.
    ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, L"a\u4E2Db", 3, back, 16, nullptr, &usedDefault), 3);
    // With an explicit length of 3 no terminator is written, so the string is built from a count.
    EXPECT_EQ(std::string(back, 3), "a?b");
    EXPECT_TRUE(usedDefault);
    // Too small a buffer.
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, L"abc", 3, back, 2, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);

    const std::wstring text = L"Gr\u00FC\u00DFe \U0001F600";
    const int bytes =
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    // Two bytes for G and r, two each for the u with dots and the sharp s, one each for e and the
    // space, four for the emoji: 12, with no terminator.
    EXPECT_EQ(bytes, 12);
    std::string utf8(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), utf8.data(), bytes, nullptr, nullptr);
    EXPECT_EQ(Utf8ToWide(utf8), text);
    // A UTF-16 pair in two units is one character; a lone half is none.
    const wchar_t pair[] = {L'a', wchar_t(0xD83D), wchar_t(0xDE00), wchar_t(0xDC00), 0};
    // D83D and DE00 combine into U+1F600, the four bytes after the a; the lone DC00 becomes
    // U+FFFD, which is EF BF BD in UTF-8.
    EXPECT_EQ(WideToUtf8(pair), "a\xF0\x9F\x98\x80\xEF\xBF\xBD");
    // C3 opens a two-byte sequence that the bracket does not continue. The strict flag makes that
    // an error; without it the result is U+FFFD followed by the bracket, two characters.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "\xC3(", 2, wide, 16), 0);
    EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xC3(", 2, wide, 16), 2);
    EXPECT_EQ(wide[0], L'\uFFFD');
    EXPECT_EQ(WideCharToMultiByte(932, 0, L"a", 1, back, 16, nullptr, nullptr), 0);
}

TEST(ModuleTest, PathAndVersionOfTheModuleOfAnAddress)
{
    // An address inside the test program; the stand-ins themselves are a library of their own.
    static const int inProgram = 0;
    HMODULE module = nullptr;
    // With the from-address flag the name parameter carries an address instead of text. The other
    // flag leaves the reference count alone, so there is nothing to free afterwards.
    ASSERT_TRUE(
        GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCWSTR>(&inProgram), &module));
    ASSERT_NE(module, nullptr);
    wchar_t path[520] = {};
    const DWORD length = GetModuleFileNameW(module, path, 520);
    ASSERT_GT(length, 0u);
    EXPECT_EQ(fs::path(WideToUtf8(path)), fs::read_symlink("/proc/self/exe"));
    // Room for 4 units: the path is cut to 3 characters plus a terminator, and the answer is the
    // buffer size rather than the full length.
    wchar_t small[4] = {};
    EXPECT_EQ(GetModuleFileNameW(module, small, 4), 4u);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(small[3], L'\0');

    DWORD handle = 1;
    const DWORD size = GetFileVersionInfoSizeW(path, &handle);
    ASSERT_GT(size, 0u);
    std::string block(size, '\0');
    ASSERT_TRUE(GetFileVersionInfoW(path, handle, size, block.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT fixedSize = 0;
    // The root query answers a pointer into block, so block must outlive every use of fixed.
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<LPVOID*>(&fixed), &fixedSize));
    EXPECT_EQ(fixedSize, sizeof(VS_FIXEDFILEINFO));
    EXPECT_EQ(fixed->dwSignature, VS_FFI_SIGNATURE);
    EXPECT_EQ(fixed->dwFileVersionMS, fixed->dwProductVersionMS);
    EXPECT_FALSE(VerQueryValueW(block.data(), L"\\StringFileInfo", reinterpret_cast<LPVOID*>(&fixed), &fixedSize));
    // An existing file that is not a module has no version data.
    EXPECT_EQ(GetFileVersionInfoSizeW(L"/etc/hostname", &handle), 0u);
}

TEST(ShellTest, FolderPathsAndRecordedRequests)
{
    const fs::path data = fs::temp_directory_path() / ("zyldor_shell_" + std::to_string(::getpid()));
    fs::remove_all(data);
    const char* oldData = std::getenv("XDG_DATA_HOME");
    // The value is copied before the variable changes, since getenv's pointer may not survive
    // that; oldData afterwards only tells whether the variable was set.
    const std::string saved = oldData ? oldData : "";
    ::setenv("XDG_DATA_HOME", (data / "share").c_str(), 1);
    wchar_t path[MAX_PATH] = {};
    // Without the create flag an absent folder is an error; the next call adds the flag and the
    // folder is made.
    EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path), E_FOLDER_NOT_FOUND);
    EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, path),
              S_OK);
    EXPECT_EQ(WideToUtf8(path), (data / "share").string());
    EXPECT_TRUE(fs::is_directory(data / "share"));
    EXPECT_EQ(SHGetFolderPathW(nullptr, 0x0005, nullptr, 0, path), E_INVALIDARG);
    if (oldData)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
    fs::remove_all(data);

    wchar_t temp[MAX_PATH] = {};
    const DWORD length = GetTempPathW(MAX_PATH, temp);
    ASSERT_GT(length, 0u);
    EXPECT_EQ(temp[length - 1], L'/');
    // On success the length leaves out the terminator, but a buffer too small is answered with the
    // room needed, terminator included: one more.
    EXPECT_EQ(GetTempPathW(1, temp), length + 1);

    ::unsetenv("ZYLDOR_SHELL_OPEN");
    // Empties the record so that the count of 2 below covers just this test's requests.
    ClearShellExecuteRequests();
    const auto result = reinterpret_cast<std::intptr_t>(
        ShellExecuteW(nullptr, L"open", L"https://example.invalid/help.php?what=compare&lang=en", nullptr, nullptr,
                      SW_SHOWMAXIMIZED));
    // ShellExecute reports success as a value above 32 and errors as smaller ones.
    EXPECT_GT(result, 32);
    EXPECT_EQ(
        reinterpret_cast<std::intptr_t>(ShellExecuteW(nullptr, L"print", L"x.pdf", nullptr, nullptr, SW_SHOWNORMAL)),
        SE_ERR_NOASSOC);
    const auto requests = ShellExecuteRequests();
    // The refused print request is recorded as well as the accepted one.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].operation, L"open");
    EXPECT_EQ(requests[0].file, L"https://example.invalid/help.php?what=compare&lang=en");
    EXPECT_EQ(requests[0].showCommand, SW_SHOWMAXIMIZED);
    EXPECT_EQ(requests[1].operation, L"print");
}

} // namespace
