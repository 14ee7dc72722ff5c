#include "platform/mfc/afxstr.h"

#include <gtest/gtest.h>

namespace
{

TEST(CString, FormatFollowsTheWindowsWideRules)
{
    CString text;
    text.Format(L"%s has %d points (%.3f mm)", L"Scan", 42, 1.5);
    EXPECT_EQ(text, L"Scan has 42 points (1.500 mm)");
    text.Format(L"%S/%c/%C/%I64d/%I64u/%%/%5.1lf", "narrow", L'w', 'n', -9000000000LL, 18000000000ULL, 2.25);
    EXPECT_EQ(text, L"narrow/w/n/-9000000000/18000000000/%/  2.2");
    text.Format(L"Min: %.3f%s / Max: %.3f%s", -0.5, L"mm", 0.25, L"mm");
    EXPECT_EQ(text, L"Min: -0.500mm / Max: 0.250mm");
}

TEST(CString, FormatGrowsPastItsFirstBuffer)
{
    const std::wstring big(5000, L'x');
    CString text;
    text.Format(L"[%s]", big.c_str());
    EXPECT_EQ(text.GetLength(), 5002);
    text.AppendFormat(L"%d", 7);
    EXPECT_EQ(text.Right(2), L"]7");
}

TEST(CString, PiecesStayWithinTheText)
{
    const CString text(L"  Mesh.stl  ");
    CString trimmed(text);
    trimmed.Trim();
    EXPECT_EQ(trimmed, L"Mesh.stl");
    EXPECT_EQ(trimmed.Find(L'.'), 4);
    EXPECT_EQ(trimmed.Find(L"stl", 6), -1);
    EXPECT_EQ(trimmed.Find(L"x", 99), -1);
    EXPECT_EQ(trimmed.Mid(5), L"stl");
    EXPECT_EQ(trimmed.Mid(-3, 2), L"Me");
    EXPECT_EQ(trimmed.Left(99), L"Mesh.stl");
    EXPECT_EQ(trimmed.Right(-1), L"");
    EXPECT_EQ(trimmed.ReverseFind(L'z'), -1);
    EXPECT_EQ(trimmed.CompareNoCase(L"MESH.STL"), 0);
    EXPECT_EQ(CString("caf\xC3\xA9"), L"caf\u00E9");
}

TEST(CString, BufferTakesTheTextUpToItsTerminator)
{
    CString text;
    wchar_t* buffer = text.GetBuffer(16);
    buffer[0] = L'a';
    buffer[1] = L'b';
    buffer[2] = L'\0';
    text.ReleaseBuffer();
    EXPECT_EQ(text, L"ab");
}

} // namespace
