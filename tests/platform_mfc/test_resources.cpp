/*
 * Registers strings and a bitmap in the shared resource tables and checks that a second entry
 * under an id replaces the first, while an absent id gives FALSE or a null pointer.
 */
#include "platform/mfc/afxstr.h"
#include "platform/mfc/resources.h"

#include <gtest/gtest.h>

namespace
{

TEST(Resources, TablesAnswerTheirEntriesAndReplaceOnRegisteringAgain)
{
    cResourceTables& tables = cResourceTables::Instance();
    tables.AddString(65101, L"first");
    tables.AddString(65101, L"Update the mesh");
    CString text(L"unchanged");
    EXPECT_FALSE(text.LoadString(65199));
    // A failed load must leave the previous text alone.
    EXPECT_EQ(text, L"unchanged");
    EXPECT_TRUE(text.LoadString(65101));
    EXPECT_EQ(text, L"Update the mesh");

    tables.AddBitmap(65102, {'B', 'M', 0, 0});
    ASSERT_NE(tables.FindBitmap(65102), nullptr);
    EXPECT_EQ(tables.FindBitmap(65102)->size(), 4u);
    EXPECT_EQ(tables.FindBitmap(65103), nullptr);
    EXPECT_EQ(tables.FindDialog(65104), nullptr);
}

} // namespace
