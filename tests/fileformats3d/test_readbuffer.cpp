/*
 * Pins how cReadBuffer holds bytes that it either loads from a file and owns or borrows from a
 * caller's block, with one read position over both. A successful load or attach replaces the
 * contents and starts again at position zero, while a failed load leaves the buffer empty. Reads,
 * skips and seeks that would pass the end return false and leave the position where it was.
 */
#include "appkernel/fileformatslib/3d/creadbuffer.h"

#include <gtest/gtest.h>

#include "tests/fileformats3d/stltestfiles.h"

TEST(cReadBuffer, LoadsWholeFilesAndEmptyOnes)
{
    cScratchFolder folder;
    cReadBuffer buffer;
    ASSERT_TRUE(buffer.LoadFile(folder.Write("five", "12345").c_str()));
    EXPECT_EQ(buffer.GetSize(), 5u);
    EXPECT_EQ(std::memcmp(buffer.GetData(), "12345", 5), 0);
    EXPECT_FALSE(buffer.IsBorrowed());

    ASSERT_TRUE(buffer.LoadFile(folder.Write("empty", "").c_str()));
    EXPECT_EQ(buffer.GetSize(), 0u);
    EXPECT_EQ(buffer.GetPosition(), 0u);
}

TEST(cReadBuffer, FailedLoadEmptiesTheBuffer)
{
    cScratchFolder folder;
    cReadBuffer buffer;
    ASSERT_TRUE(buffer.LoadFile(folder.Write("data", "abc").c_str()));
    ASSERT_TRUE(buffer.Seek(2));
    // A missing name fails at the open, but POSIX lets a folder be opened for reading, so the
    // folder is a separate case.
    for (const std::filesystem::path& bad : {folder.Path("missing"), folder.Folder()})
    {
        EXPECT_FALSE(buffer.LoadFile(bad.c_str())) << bad;
        EXPECT_EQ(buffer.GetSize(), 0u);
        EXPECT_EQ(buffer.GetPosition(), 0u);
        EXPECT_EQ(buffer.GetData(), nullptr);
    }
    // The casts pick the overload, since a bare nullptr would fit both pointer types.
    EXPECT_FALSE(buffer.LoadFile(static_cast<const char*>(nullptr)));
    EXPECT_FALSE(buffer.LoadFile(static_cast<const wchar_t*>(nullptr)));
}

TEST(cReadBuffer, WidePathsWithEitherSeparator)
{
    cScratchFolder folder;
    // The literal is split because a hex escape swallows every hex digit after it: \x9f followed
    // directly by e would be read as \x9fe.
    folder.Write("gr\xc3\xbc\xc3\x9f"
                 "e.bin",
                 "xyz"); // UTF-8 of the name below
    const std::wstring path = folder.Folder().wstring() + L"\\gr\u00fc\u00dfe.bin";
    cReadBuffer buffer;
    ASSERT_TRUE(buffer.LoadFile(path.c_str()));
    EXPECT_EQ(buffer.GetSize(), 3u);
}

TEST(cReadBuffer, ReadsAndSeeksStayWithinTheData)
{
    const unsigned char bytes[5] = {1, 2, 3, 4, 5};
    cReadBuffer buffer;
    EXPECT_FALSE(buffer.Attach(bytes, 0));
    EXPECT_EQ(buffer.GetData(), nullptr);
    ASSERT_TRUE(buffer.Attach(bytes, sizeof bytes));
    EXPECT_TRUE(buffer.IsBorrowed());

    unsigned char out[8] = {};
    EXPECT_FALSE(buffer.Read(out, 0));
    EXPECT_TRUE(buffer.Read(out, 2));
    EXPECT_EQ(out[1], 2);
    EXPECT_EQ(buffer.GetPosition(), 2u);
    EXPECT_FALSE(buffer.Read(out, 4)); // only three remain
    EXPECT_EQ(buffer.GetPosition(), 2u);
    EXPECT_TRUE(buffer.SkipTwoBytes());
    EXPECT_FALSE(buffer.SkipTwoBytes());
    EXPECT_EQ(buffer.GetPosition(), 4u);

    // The position may equal the size, which means at the end; 6 is past the five bytes and is
    // refused.
    EXPECT_TRUE(buffer.Seek(5));
    EXPECT_FALSE(buffer.Seek(6));
    EXPECT_EQ(buffer.GetPosition(), 5u);
    EXPECT_EQ(buffer.Clear(), 0);
    EXPECT_FALSE(buffer.IsBorrowed());
}

TEST(cReadBuffer, AttachFreesOwnedContentsAndStartsAtZero)
{
    cScratchFolder folder;
    cReadBuffer buffer;
    ASSERT_TRUE(buffer.LoadFile(folder.Write("data", "0123456789").c_str()));
    ASSERT_TRUE(buffer.Seek(8));
    const unsigned char block[2] = {7, 9};
    ASSERT_TRUE(buffer.Attach(block, 2)); // the loaded bytes are freed, not leaked
    EXPECT_EQ(buffer.GetPosition(), 0u);
    EXPECT_EQ(buffer.GetRemaining(), 2u);
} // destroying the buffer leaves the caller's block alone
