// The reasons readers give for a refused file, as the messages beside the file's name show them.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "appkernel/fileformatslib/3d/e57loader.h"
#include "appkernel/fileformatslib/3d/readerreasons.h"
#include "tests/fileformats3d/e57testscans.h"
#include "tests/support/scratchfolder.h"
#include "tests/support/testdata.h"

namespace
{

TEST(ReaderReasons, OnlyPrintableCharactersPassAndEveryOtherByteIsWrittenOut)
{
    const struct
    {
        const char* text;
        const char* shown;
    } cases[] = {
        {"plain words: 12 (3)", "plain words: 12 (3)"},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 \xef\xbf\xbd",
         "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 \xef\xbf\xbd"},
        {"a\x01"
         "b\x7f"
         "c",
         "a\\x01b\\x7fc"},
        {"line\nnext\ttab\r", "line\\x0anext\\x09tab\\x0d"},
        {"C1 \xc2\x85 control", "C1 \\xc2\\x85 control"},
        {"stray \xff and \x80", "stray \\xff and \\x80"},
        {"cut \xe2\x82", "cut \\xe2\\x82"},
        {"overlong \xc0\x80, surrogate \xed\xa0\x80", "overlong \\xc0\\x80, surrogate \\xed\\xa0\\x80"},
        {"beyond \xf4\x90\x80\x80", "beyond \\xf4\\x90\\x80\\x80"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PrintableReason(c.text), c.shown) << c.text;
}

// The E57 layer names the file in its failures; the reason beside the file's name does not, and
// shows a byte of the file's XML that is no printable character as its value.
TEST(ReaderReasons, AnE57RefusalNamesNoPathAndIsPrintable)
{
    const cScratchFolder folder;
    const struct
    {
        const char* file;
        const char* open; // the file information's reason
        const char* read; // the point reader's reason
    } cases[] = {
        {"bad-crc.e57", "checksum mismatch, file is corrupted: page 0 (physical offset 0) has a bad CRC-32C checksum",
         "checksum mismatch, file is corrupted: page 0 (physical offset 0) has a bad CRC-32C checksum"},
        {"xml-control-byte.e57",
         "E57 element not encoded in XML correctly: element /versionMajor: value \"\\x7f\" is not a 64-bit integer",
         "E57 element not encoded in XML correctly: element /versionMajor: value \"\\x7f\" is not a 64-bit integer"},
        {"missing.e57", "open() failed: cannot open the file: No such file or directory", "cannot be opened"},
    };
    for (const auto& c : cases)
    {
        const std::filesystem::path path = folder.Path(c.file);
        if (std::string(c.file) != "missing.e57")
            std::filesystem::copy_file(testdata::File(std::string("e57/") + c.file), path);
        const E57FileInfo info = E57Loader::Open(path.wstring().c_str());
        EXPECT_FALSE(info.ok) << c.file;
        EXPECT_EQ(info.error, c.open) << c.file;
        const stE57Import read = ImportE57(path);
        EXPECT_FALSE(read.ok) << c.file;
        EXPECT_EQ(read.error, c.read) << c.file;
    }
}

} // namespace
