#include "platform/mfc/cfile.h"
#include "platform/win32/textconvert.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace
{

class CFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = std::filesystem::temp_directory_path() /
                   ("zyldor_cfile_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }
    std::wstring Path(const char* name) const { return Utf8ToWide((m_folder / name).string()); }

    std::filesystem::path m_folder;
};

TEST_F(CFileTest, WriteSeekAndReadBack)
{
    const std::wstring path = Path("part.hvn");
    CFile out;
    ASSERT_TRUE(out.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary));
    const char header[] = "HVN1";
    out.Write(header, 4);
    const std::vector<std::uint8_t> body(100000, 0xAB);
    out.Write(body.data(), static_cast<UINT>(body.size()));
    EXPECT_EQ(out.GetPosition(), 100004u);
    EXPECT_EQ(out.GetLength(), 100004u);
    out.Close();
    EXPECT_FALSE(out.IsOpen());

    CFile in;
    ASSERT_TRUE(in.Open(path.c_str(), CFile::modeRead | CFile::typeBinary));
    EXPECT_EQ(in.SeekToEnd(), 100004u);
    EXPECT_EQ(in.Seek(2, CFile::begin), 2u);
    char tail[8] = {};
    EXPECT_EQ(in.Read(tail, 2), 2u);
    EXPECT_EQ(std::string(tail, 2), "N1");
    EXPECT_EQ(in.Seek(-1, CFile::end), 100003u);
    EXPECT_EQ(in.Read(tail, 8), 1u) << "a read past the end is short, not an error";
    EXPECT_EQ(static_cast<std::uint8_t>(tail[0]), 0xAB);
    EXPECT_THROW(in.Seek(-1, CFile::begin), CFileException);
}

TEST_F(CFileTest, OpenModesTruncateOnlyWhenAskedTo)
{
    const std::wstring path = Path("modes.bin");
    const auto write = [&path](UINT flags, const char* text) {
        CFile file;
        ASSERT_TRUE(file.Open(path.c_str(), flags));
        file.SeekToEnd();
        file.Write(text, 3);
        file.Close();
    };
    const auto length = [&path] {
        CFile file;
        return file.Open(path.c_str(), CFile::modeRead) ? file.GetLength() : 0u;
    };
    write(CFile::modeCreate | CFile::modeWrite, "abc");
    EXPECT_EQ(length(), 3u);
    write(CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite, "def");
    EXPECT_EQ(length(), 6u);
    write(CFile::modeReadWrite, "ghi");
    EXPECT_EQ(length(), 9u);
    write(CFile::modeCreate | CFile::modeReadWrite, "jkl");
    EXPECT_EQ(length(), 3u);
    CFile absent;
    EXPECT_FALSE(absent.Open(Path("absent.bin").c_str(), CFile::modeWrite)) << "write alone opens only what exists";
}

TEST_F(CFileTest, OpenFailureIsReportedWithItsCause)
{
    CFile file;
    CFileException error;
    EXPECT_FALSE(file.Open(Path("missing/none.hvn").c_str(), CFile::modeRead, &error));
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
    EXPECT_THROW(file.Write("x", 1), CFileException) << "a closed file cannot be written";
}

TEST_F(CFileTest, FailedWritesThrowInsteadOfPassingAsSaved)
{
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    const std::vector<char> block(1 << 20, 'x');
    CFile large;
    ASSERT_TRUE(large.Open(L"/dev/full", CFile::modeWrite | CFile::typeBinary));
    EXPECT_THROW(large.Write(block.data(), static_cast<UINT>(block.size())), CFileException);

    CFile small;
    ASSERT_TRUE(small.Open(L"/dev/full", CFile::modeWrite | CFile::typeBinary));
    small.Write("tail", 4);
    try
    {
        small.Close();
        FAIL() << "the buffered tail was lost without an error";
    }
    catch (const CFileException& error)
    {
        EXPECT_EQ(error.m_cause, CFileException::diskFull);
    }
}

} // namespace
