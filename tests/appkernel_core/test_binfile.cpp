// cBINFile: the binary stream over a C file.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "appkernel/core/system/cbinfile.h"

TEST(BINFile, WithoutAFileEverythingFails)
{
    cBINFile file;
    char c = 0;
    // A non-zero start value shows whether the failed read writes to it.
    std::uint32_t done = 7;
    EXPECT_FALSE(file.Read(&c, 1, &done));
    EXPECT_EQ(done, 7u); // untouched
    EXPECT_FALSE(file.Write(&c, 1, nullptr));
    EXPECT_FALSE(file.Rewind());
    EXPECT_FALSE(file.Seek(0, true));
    EXPECT_EQ(file.Tell(), 0u);
    EXPECT_TRUE(file.IsEOF());
    EXPECT_TRUE(file.Close());
    // Closing again, with nothing open, still succeeds.
    EXPECT_TRUE(file.Close());
}

TEST(BINFile, BlocksAreAllOrNothing)
{
    const std::string path = (std::filesystem::temp_directory_path() / "binfile-test.bin").string();
    {
        cBINFile out;
        out.m_pFile = std::fopen(path.c_str(), "wb");
        ASSERT_NE(out.m_pFile, nullptr);
        std::uint32_t done = 9;
        EXPECT_FALSE(out.Write("x", 0, &done)); // no block
        // With a file open, a refused block does set the count, unlike the case without a file.
        EXPECT_EQ(done, 0u);
        EXPECT_TRUE(out.Write("abcdef", 6, &done));
        EXPECT_EQ(done, 6u);
        EXPECT_EQ(out.Tell(), 6u);
        // Closing flushes the six bytes, so the reader opened below sees them.
        EXPECT_TRUE(out.Close());
        EXPECT_EQ(out.m_pFile, nullptr);
    }
    cBINFile in;
    in.m_pFile = std::fopen(path.c_str(), "rb");
    ASSERT_NE(in.m_pFile, nullptr);
    char buffer[8] = {};
    std::uint32_t done = 9;
    EXPECT_TRUE(in.Read(buffer, 4, &done));
    EXPECT_EQ(done, 4u);
    EXPECT_EQ(std::string(buffer, 4), "abcd");
    EXPECT_FALSE(in.IsEOF());
    EXPECT_FALSE(in.Read(buffer, 4, &done)); // two bytes left: the block fails
    // The count is 0 and not 2: a partial block is not reported.
    EXPECT_EQ(done, 0u);
    EXPECT_TRUE(in.IsEOF());
    EXPECT_TRUE(in.Rewind());
    EXPECT_FALSE(in.IsEOF());
    // With false the offset counts back from the end: 6 - 2 = 4, where "ef" begins.
    EXPECT_TRUE(in.Seek(2, false));
    EXPECT_TRUE(in.Read(buffer, 2, nullptr));
    EXPECT_EQ(std::string(buffer, 2), "ef");
    EXPECT_TRUE(in.Seek(100, true)); // past the end is accepted; the read then fails
    EXPECT_FALSE(in.Read(buffer, 1, nullptr));
    // The file is closed before removal because Windows normally refuses to delete an open one.
    EXPECT_TRUE(in.Close());
    std::filesystem::remove(path);
}
