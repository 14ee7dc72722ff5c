#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "appkernel/core/containers/tdoublelinklist.h"

namespace
{
struct stItem
{
    // Reserve builds large blocks on several threads.
    static inline std::atomic<int> constructed{0};
    stItem() { ++constructed; }
    int value = 0;
    std::string text;
};

std::vector<int> Values(const tDoubleLinkList<stItem>& list)
{
    std::vector<int> out;
    for (const stItem& item : list)
        out.push_back(item.value);
    return out;
}

TEST(DoubleLinkList, KeepsInsertionOrderAndReusesTheLastRemovedNodeAsItWasLeft)
{
    tDoubleLinkList<stItem> list(4);
    std::vector<stItem*> items;
    for (int i = 0; i < 6; ++i)
    {
        stItem* item = list.AddNewElement();
        item->value = i;
        items.push_back(item);
    }
    EXPECT_EQ(Values(list), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_TRUE(list.Remove(items[2]));
    EXPECT_TRUE(list.Remove(items[0]));
    EXPECT_FALSE(list.Remove(items[0]));
    EXPECT_EQ(list.GetCount(), 4u);
    EXPECT_EQ(Values(list), (std::vector<int>{1, 3, 4, 5}));
    // Last removed, first handed out; the element is not reset and goes to the tail.
    stItem* again = list.AddNewElement();
    EXPECT_EQ(again, items[0]);
    EXPECT_EQ(again->value, 0);
    EXPECT_EQ(list.AddNewElement(), items[2]);
    EXPECT_EQ(Values(list), (std::vector<int>{1, 3, 4, 5, 0, 2}));
    EXPECT_EQ(list.GetTail()->element.value, 2);
}

TEST(DoubleLinkList, RemoveNodeContinuesTheWalkAndForeignElementsAreRefused)
{
    tDoubleLinkList<stItem> list(3), other(3);
    for (int i = 0; i < 5; ++i)
        list.AddNewElement()->value = i;
    stItem* foreign = other.AddNewElement();
    EXPECT_FALSE(list.Contains(foreign));
    EXPECT_FALSE(list.Remove(foreign));
    for (auto* node = list.GetHead(); node;)
        node = node->element.value % 2 ? list.RemoveNode(node) : node->next;
    EXPECT_EQ(Values(list), (std::vector<int>{0, 2, 4}));
    EXPECT_EQ(list.GetHead()->prev, nullptr);
    EXPECT_EQ(list.GetTail()->next, nullptr);
}

TEST(DoubleLinkList, ElementsAreMadeOncePerChunkAndRemoveAllKeepsThem)
{
    stItem::constructed = 0;
    tDoubleLinkList<stItem> list(8);
    std::vector<stItem*> first;
    for (int i = 0; i < 10; ++i)
    {
        first.push_back(list.AddNewElement());
        first.back()->text = "kept";
    }
    EXPECT_EQ(stItem::constructed.load(), 16);
    list.RemoveAll();
    EXPECT_EQ(list.GetCount(), 0u);
    EXPECT_EQ(list.GetHead(), nullptr);
    // All nodes free again, chunk by chunk in array order.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(list.AddNewElement(), first[i]);
    EXPECT_EQ(first[3]->text, "kept");
    EXPECT_EQ(stItem::constructed.load(), 16);
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0u);
    EXPECT_NE(list.AddNewElement(), nullptr);
}

// A small growth takes chunks, a large one a block; either way the additions then make no element,
// and the reserved nodes behave as chunk nodes through removal, RemoveAll and Clear.
TEST(DoubleLinkList, ReservedNodesServeTheNextAdditionsInOrder)
{
    for (const std::uint32_t count : {20u, 400000u})
    {
        stItem::constructed = 0;
        tDoubleLinkList<stItem> list(8);
        stItem* before = list.AddNewElement();
        before->value = -1;
        ASSERT_TRUE(list.Reserve(count));
        const int made = stItem::constructed.load();
        EXPECT_GE(made, int(count) + 1);
        std::vector<stItem*> added;
        for (std::uint32_t i = 0; i < count; ++i)
        {
            added.push_back(list.AddNewElement());
            added.back()->value = int(i);
        }
        EXPECT_EQ(stItem::constructed.load(), made);
        EXPECT_EQ(list.GetCount(), count + 1);
        EXPECT_EQ(list.GetTail()->element.value, int(count) - 1);
        std::uint32_t inOrder = 0;
        for (const stItem& item : list)
            inOrder += item.value == int(inOrder) - 1 ? 1 : 0;
        EXPECT_EQ(inOrder, count + 1);
        EXPECT_TRUE(list.Remove(added[count / 2]));
        EXPECT_FALSE(list.Contains(added[count / 2]));
        EXPECT_EQ(list.AddNewElement(), added[count / 2]);
        list.RemoveAll();
        EXPECT_EQ(list.AddNewElement(), before);
        list.Clear();
        EXPECT_NE(list.AddNewElement(), nullptr);
    }
}

TEST(DoubleLinkList, AddNewElementsHandsOutWhatAddNewWould)
{
    // Reserved nodes (a block for the large count), then recycled ones, then a new chunk: the nodes
    // AddNew calls would take are noted, handed back in the same free order, and taken again.
    for (const std::uint32_t count : {5u, 400000u})
    {
        tDoubleLinkList<stItem> list(8);
        std::vector<stItem*> items;
        for (int i = 0; i < 10; ++i)
        {
            items.push_back(list.AddNewElement());
            items.back()->value = i;
        }
        ASSERT_TRUE(list.Remove(items[3]));
        ASSERT_TRUE(list.Remove(items[7]));
        ASSERT_TRUE(list.Reserve(count));
        // The first half lies in order in the reserved nodes; the rest runs on into the recycled
        // nodes and a new chunk.
        for (const std::uint32_t take : {count / 2, count - count / 2 + 10})
        {
            std::vector<stItem*> expected;
            for (std::uint32_t i = 0; i < take; ++i)
                expected.push_back(list.AddNewElement());
            for (std::uint32_t i = take; i-- > 0;)
                list.Remove(expected[i]);
            const std::uint32_t before = list.GetCount();
            std::vector<stItem*> out(take);
            ASSERT_TRUE(list.AddNewElements(take, out.data()));
            EXPECT_EQ(out, expected);
            EXPECT_EQ(list.GetCount(), before + take);
            EXPECT_EQ(&list.GetTail()->element, out.back());
            for (std::uint32_t i = 0; i < take; ++i)
                out[i]->value = 1000 + int(i);
        }
        std::vector<int> order = {0, 1, 2, 4, 5, 6, 8, 9};
        for (const std::uint32_t take : {count / 2, count - count / 2 + 10})
            for (std::uint32_t i = 0; i < take; ++i)
                order.push_back(1000 + int(i));
        EXPECT_EQ(Values(list), order);
    }
}
} // namespace
