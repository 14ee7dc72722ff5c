// The stream classes: the memory byte stream, the keyed text store and cXLPFile as a stream over
// a file or a storage stream.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "scene/cbase3dscene.h"
#include "streams/cmemorybinstream.h"
#include "streams/cmemorytxtstream.h"
#include "streams/cxlpfile.h"
#include "streams/utf16text.h"

TEST(MemoryBinStream, ReadsWritesSeeksAndReportsShortReads)
{
    // A default-constructed stream is a writer, yet it can be read back as well, so one object
    // serves for the whole round trip.
    cMemoryBinStream stream;
    EXPECT_TRUE(stream.IsWriting());
    const char text[] = "abcdef";
    ASSERT_TRUE(stream.Write(text, 6, nullptr));
    EXPECT_EQ(stream.Tell(), 6u);
    ASSERT_TRUE(stream.Seek(2, true));
    ASSERT_TRUE(stream.Write("XY", 2, nullptr)); // overwrites in place
    EXPECT_EQ(stream.GetBytes().size(), 6u);
    // With false the offset counts back from the end: 1 back from six bytes is offset 5, the 'f'.
    // Reading it moves the position to 6, where IsEOF turns true.
    ASSERT_TRUE(stream.Seek(1, false));
    char c = 0;
    ASSERT_TRUE(stream.Read(&c, 1, nullptr));
    EXPECT_EQ(c, 'f');
    EXPECT_TRUE(stream.IsEOF());
    // Seven exceeds the six bytes held, so the seek is refused from either end.
    EXPECT_FALSE(stream.Seek(7, true));
    EXPECT_FALSE(stream.Seek(7, false));

    ASSERT_TRUE(stream.Rewind());
    char buffer[10] = {};
    // Starts at a count this read cannot give, so the check on 6 proves that Read stores the real
    // count even when it answers false.
    std::uint32_t done = 99;
    EXPECT_FALSE(stream.Read(buffer, 10, &done)); // past the end: the bytes there, and false
    EXPECT_EQ(done, 6u);
    EXPECT_EQ(std::string(buffer, 6), "abXYef");

    // The length, not the terminator, bounds the data: only "abc" is readable. Taking exactly
    // those three succeeds, and so does asking for zero bytes at the end.
    cMemoryBinStream reader(text, 3);
    EXPECT_FALSE(reader.IsWriting());
    EXPECT_TRUE(reader.Read(buffer, 3, nullptr));
    EXPECT_TRUE(reader.Read(buffer, 0, nullptr));
}

TEST(MemoryTxtStream, SectionsAndValues)
{
    cMemoryTxtStream stream;
    EXPECT_EQ(stream.GetSectionName(), L"root");
    EXPECT_TRUE(stream.CloseSection()); // stays at the top
    EXPECT_EQ(stream.GetSectionName(), L"root");
    // The same key goes into the root and into Display with different values, so each later read
    // shows which section answered.
    EXPECT_TRUE(stream.WriteValue(L"Key", L"top"));
    EXPECT_TRUE(stream.OpenSection(L"Display"));
    EXPECT_TRUE(stream.WriteValue(L"Key", L"first"));
    EXPECT_TRUE(stream.WriteValue(L"Key", L"second")); // replaces
    EXPECT_TRUE(stream.OpenSection(L"Inner"));
    EXPECT_TRUE(stream.WriteValue(L"Deep", L"1"));
    EXPECT_TRUE(stream.ToRoot());

    wchar_t buffer[16];
    ASSERT_TRUE(stream.ReadValue(L"Key", buffer, 16));
    EXPECT_STREQ(buffer, L"top");
    // Section names without regard to case, keys with it.
    ASSERT_TRUE(stream.OpenSection(L"DISPLAY"));
    ASSERT_TRUE(stream.ReadValue(L"Key", buffer, 16));
    EXPECT_STREQ(buffer, L"second");
    EXPECT_FALSE(stream.ReadValue(L"key", buffer, 16));
    // Deep was written in Inner; a lookup stays in the current section and does not descend into
    // its children.
    EXPECT_FALSE(stream.ReadValue(L"Deep", buffer, 16));
    ASSERT_TRUE(stream.OpenSection(L"inner"));
    EXPECT_TRUE(stream.ReadValue(L"Deep", buffer, 16));
    EXPECT_TRUE(stream.CloseSection());
    // The section keeps the spelling it was created with, although it was reopened as DISPLAY.
    EXPECT_EQ(stream.GetSectionName(), L"Display");

    // A value longer than the buffer: the first maximum - 1 characters and a terminator.
    wchar_t small[4] = {L'x', L'x', L'x', L'x'};
    ASSERT_TRUE(stream.ReadValue(L"Key", small, 4));
    EXPECT_STREQ(small, L"sec");
    // A maximum of 0 leaves no room even for the terminator, so this fails instead of cutting the
    // value.
    EXPECT_FALSE(stream.ReadValue(L"Key", small, 0));
    EXPECT_FALSE(stream.WriteValueA("a", "b"));
    char narrow[4];
    EXPECT_FALSE(stream.ReadValueA("a", narrow, 4));
}

TEST(Utf16Text, RoundTripsEveryPlaneAndRepairsBrokenSurrogates)
{
    const wchar_t* text = L"A\u00e9\u4e2d\U0001F600z";
    const std::u16string units = WideToUtf16(text);
    // Four characters take one unit each and U+1F600 takes a surrogate pair: 4 + 2 = 6.
    EXPECT_EQ(units.size(), 6u);
    EXPECT_EQ(Utf16ToWide(units.data(), units.size()), text);
    // A high surrogate followed by a letter, then a low one with nothing before it. Each becomes
    // one U+FFFD and the letters around them survive.
    const char16_t broken[] = {u'a', char16_t(0xD800), u'b', char16_t(0xDC00)};
    EXPECT_EQ(Utf16ToWide(broken, 4), L"a\uFFFDb\uFFFD");
    EXPECT_TRUE(WideToUtf16(nullptr).empty());
}

TEST(XLPFile, FileThatCannotBeOpenedFailsEveryOperation)
{
    cXLPFile file(L"/no/such/folder/part.hvn", false);
    EXPECT_FALSE(file.IsOpen());
    char c;
    EXPECT_EQ(file.Tell(), 0u);
    EXPECT_FALSE(file.Read(&c, 1, nullptr));
    EXPECT_FALSE(file.Write(&c, 1, nullptr));
    EXPECT_FALSE(file.Rewind());
    EXPECT_FALSE(file.Seek(0, true));
    EXPECT_FALSE(file.IsEOF());
    cBase3DScene scene(nullptr);
    std::uint8_t units = 1, vmajor = 1, vminor = 0, vbuild = 0;
    // Reading tells an unopened file apart with its own result, while writing reports the general
    // write failure.
    EXPECT_EQ(file.ReadScene(&scene, units, vmajor, vminor, vbuild), cXLPFile::ResultNotOpen);
    EXPECT_EQ(file.WriteScene(&scene, 1, 1, 1, 0, 0), cXLPFile::ResultWriteFailed);

    // The path exists but is a folder, which must not count as an open file.
    cXLPFile folder(std::filesystem::temp_directory_path().wstring().c_str(), false);
    EXPECT_FALSE(folder.IsOpen());
    // Opening for writing does not create missing folders.
    cXLPFile writer(L"/no/such/folder/part.hvn", true);
    EXPECT_FALSE(writer.IsOpen());
}

TEST(XLPFile, FileStreamOperations)
{
    const auto path = std::filesystem::temp_directory_path() / "hvn-xlpfile-stream.bin";
    {
        // The inner scope closes this writer, so all ten bytes are in the file before cXLPFile
        // opens it.
        std::ofstream out(path, std::ios::binary);
        out << "0123456789";
    }
    // Backslashes are folder separators too.
    std::wstring wide = path.wstring();
    for (wchar_t& c : wide)
        if (c == L'/')
            c = L'\\';
    cXLPFile file(wide.c_str(), false);
    ASSERT_TRUE(file.IsOpen());
    char buffer[4] = {};
    // Three back from the end of ten bytes is offset 7, hence "789".
    ASSERT_TRUE(file.Seek(3, false)); // back from the end
    ASSERT_TRUE(file.Read(buffer, 3, nullptr));
    EXPECT_EQ(std::string(buffer, 3), "789");
    EXPECT_FALSE(file.IsEOF()); // never reported
    // The position is now at the end; since IsEOF stays false, only a failing Read tells a caller
    // so.
    EXPECT_FALSE(file.Read(buffer, 1, nullptr));
    ASSERT_TRUE(file.Rewind());
    EXPECT_EQ(file.Tell(), 0u);
    ASSERT_TRUE(file.Seek(8, true));
    // From offset 8 just two bytes remain, fewer than the four asked for.
    EXPECT_FALSE(file.Read(buffer, 4, nullptr));
    EXPECT_TRUE(file.Close());
    EXPECT_FALSE(file.Read(buffer, 1, nullptr));
    std::filesystem::remove(path);
}

TEST(XLPFile, StorageStreamReadsExactlyAndSeeksFromTheStart)
{
    cMemoryBinStream storage("abcdef", 6);
    cXLPFile file(&storage);
    char buffer[8];
    // Counted from the end, this would be offset 2 and read "cd"; getting "ef" proves that the
    // flag is ignored.
    ASSERT_TRUE(file.Seek(4, false)); // a storage stream always seeks from the start
    ASSERT_TRUE(file.Read(buffer, 2, nullptr));
    EXPECT_EQ(std::string(buffer, 2), "ef");
    ASSERT_TRUE(file.Rewind());
    EXPECT_FALSE(file.Read(buffer, 8, nullptr)); // fewer bytes than asked
    EXPECT_FALSE(file.IsEOF());
}
