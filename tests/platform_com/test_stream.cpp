/*
 * Runs one sequence of writes, seeks and reads on a stream over global memory and on a stream over
 * a file, then checks what is left in the block or the file. The shared sequence leaves 15 bytes
 * behind, and both tests rely on that size afterwards.
 */
#include "platform/com/stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{

LARGE_INTEGER Offset(LONGLONG value)
{
    LARGE_INTEGER at{};
    at.QuadPart = value;
    return at;
}

// Both kinds of stream behave alike.
void Exercise(IStream* stream)
{
    // A failed ASSERT in here returns only from this helper; the calling test goes on.
    ULONG done = 0;
    ASSERT_EQ(stream->Write("HalvenorData", 12, &done), S_OK);
    EXPECT_EQ(done, 12u);
    ULARGE_INTEGER position{};
    // Twelve bytes written, less four, gives position 8, where "Data" starts.
    ASSERT_EQ(stream->Seek(Offset(-4), STREAM_SEEK_CUR, &position), S_OK);
    EXPECT_EQ(position.QuadPart, 8u);
    char buffer[16] = {};
    ASSERT_EQ(stream->Read(buffer, 16, &done), S_OK);
    EXPECT_EQ(done, 4u); // a short read at the end
    EXPECT_EQ(std::string(buffer, 4), "Data");
    EXPECT_EQ(stream->Seek(Offset(-1), STREAM_SEEK_SET, &position), STG_E_INVALIDFUNCTION);
    // Writing past the end leaves a gap of zeros.
    ASSERT_EQ(stream->Seek(Offset(14), STREAM_SEEK_SET, nullptr), S_OK);
    ASSERT_EQ(stream->Write("!", 1, nullptr), S_OK);
    STATSTG stat{};
    ASSERT_EQ(stream->Stat(&stat, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(stat.cbSize.QuadPart, 15u);
    // Bytes 12 and 13 are the gap and byte 14 is the mark written after it.
    ASSERT_EQ(stream->Seek(Offset(12), STREAM_SEEK_SET, nullptr), S_OK);
    ASSERT_EQ(stream->Read(buffer, 3, &done), S_OK);
    EXPECT_EQ(std::memcmp(buffer, "\0\0!", 3), 0);
}

TEST(StreamTest, MemoryStreamKeepsItsBytesInTheGlobalBlock)
{
    IStream* stream = nullptr;
    // The null handle makes the stream allocate its own block, and TRUE makes it free that block
    // on its last release.
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &stream), S_OK);
    Exercise(stream);
    HGLOBAL block = nullptr;
    ASSERT_EQ(GetHGlobalFromStream(stream, &block), S_OK);
    // The block may be larger than the 15 bytes in use.
    ASSERT_GE(GlobalSize(block), 15u);
    const char* bytes = static_cast<const char*>(GlobalLock(block));
    EXPECT_EQ(std::string(bytes, 12), "HalvenorData");
    GlobalUnlock(block);
    stream->Release(); // frees the block
    EXPECT_EQ(GlobalSize(block), 0u);
}

TEST(StreamTest, FileStreamReadsBackWhatItWrote)
{
    const auto file = std::filesystem::temp_directory_path() / ("zyldor_stream_" + std::to_string(::getpid()));
    const std::wstring name = file.wstring();
    IStream* stream = nullptr;
    // Without STGM_CREATE a missing file is an error, not a new empty file.
    EXPECT_EQ(SHCreateStreamOnFileW(name.c_str(), STGM_READ, &stream), STG_E_FILENOTFOUND);
    ASSERT_EQ(SHCreateStreamOnFileW(name.c_str(), STGM_READWRITE | STGM_CREATE, &stream), S_OK);
    Exercise(stream);
    stream->Release();
    EXPECT_EQ(std::filesystem::file_size(file), 15u);
    ASSERT_EQ(SHCreateStreamOnFileW(name.c_str(), STGM_READ, &stream), S_OK);
    EXPECT_EQ(stream->Write("x", 1, nullptr), STG_E_ACCESSDENIED);
    stream->Release();
    std::filesystem::remove(file);
}

} // namespace
