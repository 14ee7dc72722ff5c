// The colour controls: the swatch button's colour and painting, the colour list's item records
// and item drawing, and the deviation colour dialog run from a script.
#include "platform/mfc/answerscript.h"
#include "platform/mfc/cdc.h"
#include "platform/mfc/commondialogs.h"
#include "tests/support/scratchregistry.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/dialogs/ccolorbutton.h"
#include "zdforsw/dialogs/ccomparecolorsdialog.h"
#include "zdforsw/dialogs/clistboxcolorpickerst.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace
{

// OnEraseBkgnd is called directly with a memory context, so the swatch is checked pixel by pixel
// without a paint message.
TEST(ColourButton, KeepsTheColourBytesAndPaintsAFramedSwatch)
{
    CColorButton button;
    // A COLORREF is laid out as 0x00BBGGRR, so this is red 0x99, green 0x66, blue 0x33. Comparing
    // the raw number shows up swapped channels.
    button.SetColor(0x00336699);
    EXPECT_EQ(button.GetColor(), 0x00336699u);
    // 0x1FF keeps 0xFF, -1 is all ones and gives 0xFF, and 0x280 keeps 0x80; nothing is clamped to
    // 255.
    button.SetRGB(0x1FF, -1, 0x280); // only the low bytes count
    EXPECT_EQ(button.GetColor(), RGB(0xFF, 0xFF, 0x80));

    button.CreateWindowState(nullptr, 16002, L"Swatch");
    button.MoveWindow(0, 0, 30, 15);
    button.SetColor(RGB(10, 200, 30));
    CDC dc(40, 20);
    EXPECT_TRUE(button.OnEraseBkgnd(&dc));
    EXPECT_EQ(dc.GetPixel(15, 7), RGB(10, 200, 30));
    // A 30 by 15 button covers x 0 to 29 and y 0 to 14, so these are two opposite corners and a
    // point on the left and bottom edges. The first element spells out std::pair because the bare
    // braces after it give the compiler no type to deduce.
    for (const auto& [x, y] : {std::pair{0, 0}, {29, 14}, {0, 7}, {15, 14}})
        EXPECT_EQ(dc.GetPixel(x, y), RGB(0, 0, 0)) << x << "," << y;
    // x = 30 is the first column right of the button; it must still have the white of the
    // untouched context.
    EXPECT_EQ(dc.GetPixel(30, 7), RGB(255, 255, 255));
    EXPECT_TRUE(dc.Texts().empty()) << "no caption without the caption flag";

    // The constructor argument turns the caption on. The button is 30 by 16, so the text position
    // expected below, 15 and 8, is exactly half of each side.
    CColorButton captioned(true);
    captioned.CreateWindowState(nullptr, 1, L"Caption");
    captioned.MoveWindow(0, 0, 30, 16);
    captioned.m_CaptionColour = RGB(1, 2, 3);
    CDC other(40, 20);
    captioned.OnEraseBkgnd(&other);
    ASSERT_EQ(other.Texts().size(), 1u);
    EXPECT_EQ(other.Texts()[0].text, L"Caption");
    EXPECT_EQ(other.Texts()[0].x, 15);
    EXPECT_EQ(other.Texts()[0].y, 8);
    EXPECT_EQ(other.Texts()[0].colour, RGB(1, 2, 3));
}

// A shown, owner-drawn list that counts its paint passes.
class cCountingList : public CListBoxColorPickerST
{
public:
    // The window state must exist before the style and visibility are set. Should showing the list
    // already draw, the call would reach the override below with its counter initialised, because
    // member initialisers run before this body.
    cCountingList()
    {
        CreateWindowState(nullptr, 16001, L"");
        SetOwnerDraw(true);
        ShowWindow(SW_SHOW);
    }
    // Counts calls per item, not per window: with one item in the list, one repaint adds one. The
    // base still does the real drawing, so the pixel tests can use this class too.
    void DrawItem(LPDRAWITEMSTRUCT item) override
    {
        ++drawn;
        CListBoxColorPickerST::DrawItem(item);
    }
    int drawn = 0;
};

// One list is carried through all the steps, so each expectation depends on the state left by
// those before it. After the inserts the order is a, b, c; the failed insert at 9 adds nothing.
TEST(ColourList, ItemRecordsFollowTheItems)
{
    cCountingList list;
    EXPECT_EQ(list.AddString(L"a", RGB(1, 0, 0)), 0);
    EXPECT_EQ(list.AddString(L"c", RGB(3, 0, 0)), 1);
    EXPECT_EQ(list.InsertString(1, L"b", RGB(2, 0, 0)), 1);
    EXPECT_EQ(list.InsertString(9, L"x", 0), LB_ERR);
    int marker = 0;
    // The last argument says which fields to store. Bits 1 and 2 let the value 7 and the pointer
    // through, while the colour RGB(9, 9, 9) is passed but ignored.
    EXPECT_EQ(list.SetItemAll(1, 7, &marker, RGB(9, 9, 9), 1 | 2), 0);
    EXPECT_EQ(list.GetItemData(1), 7);
    EXPECT_EQ(list.GetItemDataPtr(1), &marker);
    EXPECT_EQ(list.GetColor(1), static_cast<int>(RGB(2, 0, 0))) << "mask 4 was not given";

    // Searches by colour, selects the item found and returns its index; a colour that no item has
    // gives -1.
    EXPECT_EQ(list.SelectColor(RGB(3, 0, 0)), 2);
    EXPECT_EQ(list.GetCurSel(), 2);
    // Colours come back as int so that -1 can mean failure. RGB leaves the top byte zero, so a
    // real colour cannot be negative.
    EXPECT_EQ(list.GetSelectedColor(), static_cast<int>(RGB(3, 0, 0)));
    EXPECT_EQ(list.SelectColor(RGB(4, 0, 0)), -1);

    EXPECT_EQ(list.ReplaceString(0, L"A", RGB(5, 0, 0)), 0);
    CString text;
    COLORREF colour = 0;
    EXPECT_EQ(list.GetTextAndColor(0, text, &colour), 0);
    EXPECT_EQ(text.str(), L"A");
    EXPECT_EQ(colour, RGB(5, 0, 0));
    EXPECT_EQ(list.GetItemData(0), 0) << "a replaced item starts a fresh record";

    // Only the record goes; the text item stays. Index 1 is therefore valid but has no record,
    // while index 3 is past the end of the three items, and the table below expects -1 for both
    // situations.
    EXPECT_EQ(list.DeleteRecord(1), 0);
    const struct
    {
        const char* what;
        int got;
    } missing[] = {
        {"colour without record", list.GetColor(1)},
        {"value without record", list.GetItemData(1)},
        {"text and colour without record", list.GetTextAndColor(1, text, &colour)},
        {"colour past the end", list.GetColor(3)},
        {"colour of -1", list.GetColor(-1)},
        {"delete past the end", list.DeleteString(3)},
        {"replace past the end", list.ReplaceString(3, L"z", 0)},
        {"set colour past the end", list.SetColor(3, 1)},
    };
    // The calls were made once, in order, while the table was being filled; this loop only
    // compares the stored answers.
    for (const auto& m : missing)
        EXPECT_EQ(m.got, -1) << m.what;
    EXPECT_EQ(list.GetItemDataPtr(1), nullptr);
    EXPECT_EQ(list.SetItemData(1, 4), 0) << "a record is made on first use";
    // A record made by setting the value alone has colour 0, which is black, and no longer answers
    // -1.
    EXPECT_EQ(list.GetColor(1), 0);

    // The answer is the number of items left, here 2. The record moves down with its item, so the
    // value 4 stored at index 1 is then found at index 0.
    EXPECT_EQ(list.DeleteString(0), 2);
    EXPECT_EQ(list.GetItemData(0), 4);
    list.ResetContent();
    EXPECT_EQ(list.GetCount(), 0);
    list.AddString(L"d", 1);
    EXPECT_TRUE(list.DestroyWindow()); // frees the last record (a leak shows under the sanitizers)
}

// -1 from SetColor means either a bad index or a colour that is already set, so a caller cannot
// take it as a failure alone. The third argument set to FALSE stores the colour without drawing.
TEST(ColourList, SetColorAnswersMinusOneForTheSameColourAndDoesNotRepaint)
{
    cCountingList list;
    list.AddString(L"a", RGB(1, 2, 3));
    // Adding the item may have drawn it already, so the count restarts here.
    list.drawn = 0;
    EXPECT_EQ(list.SetColor(0, RGB(1, 2, 3)), -1);
    EXPECT_EQ(list.drawn, 0);
    EXPECT_EQ(list.SetColor(0, RGB(4, 5, 6), FALSE), 0);
    EXPECT_EQ(list.drawn, 0);
    EXPECT_EQ(list.SetColor(0, RGB(7, 8, 9)), 0);
    EXPECT_EQ(list.drawn, 1);
    EXPECT_EQ(list.GetColor(0), static_cast<int>(RGB(7, 8, 9)));
}

// Fills in what a list box owner receives for one item. An id of -1 turns into 0xFFFFFFFF, the
// item number Windows uses for an empty list. The handle belongs to dc, which must outlive the
// returned structure.
DRAWITEMSTRUCT Item(const CDC& dc, int id, RECT rect, UINT state)
{
    DRAWITEMSTRUCT item = {};
    item.CtlType = ODT_LISTBOX;
    item.itemID = static_cast<UINT>(id);
    item.itemState = state;
    item.hDC = dc.GetSafeHdc();
    item.rcItem = rect;
    return item;
}

TEST(ColourList, ItemsDrawASwatchAndTheTextBesideIt)
{
    cCountingList list;
    list.AddString(L"Mesh", RGB(200, 10, 10));
    list.AddString(L"Plain");
    // Without a record the colour is -1. Its low three bytes are all 0xFF, which is why the fourth
    // case expects a white swatch.
    list.DeleteRecord(1);
    // The highlight is read from the system, so the expectation follows whatever colour is
    // configured.
    const COLORREF window = RGB(255, 255, 255), highlight = GetSysColor(COLOR_HIGHLIGHT);
    const struct
    {
        int id;
        UINT state;
        COLORREF background, swatch, text;
    } cases[] = {
        {0, 0, window, RGB(200, 10, 10), RGB(0, 0, 0)},
        {0, ODS_SELECTED, highlight, RGB(200, 10, 10), RGB(255, 255, 255)},
        {0, ODS_DISABLED, window, GetSysColor(COLOR_INACTIVECAPTIONTEXT), GetSysColor(COLOR_INACTIVECAPTIONTEXT)},
        {1, 0, window, RGB(255, 255, 255), RGB(0, 0, 0)}, // no record: colour -1
    };
    for (const auto& c : cases)
    {
        CDC dc(120, 40);
        // A grey that neither the item nor its frame uses marks the pixels that drawing has not
        // touched.
        dc.FillSolidRect(CRect(0, 0, 120, 40), RGB(9, 9, 9));
        // The item starts at y = 15, so drawing that measured from the top of the context and not
        // from the item's rectangle would fail.
        DRAWITEMSTRUCT item = Item(dc, c.id, {0, 15, 100, 30}, c.state);
        list.DrawItem(&item);
        // 15 pixels high: the swatch spans x = 2 to 20 (frame at 2 and 19), the text starts at 22.
        EXPECT_EQ(dc.GetPixel(2, 22), RGB(0, 0, 0));
        EXPECT_EQ(dc.GetPixel(19, 22), RGB(0, 0, 0));
        // The frame runs from y = 17 to 27: two pixels inside the item's top at 15 and its
        // exclusive bottom at 30.
        EXPECT_EQ(dc.GetPixel(10, 17), RGB(0, 0, 0));
        EXPECT_EQ(dc.GetPixel(10, 27), RGB(0, 0, 0));
        EXPECT_EQ(dc.GetPixel(3, 22), c.swatch);
        EXPECT_EQ(dc.GetPixel(18, 22), c.swatch);
        // The first four points lie just outside the frame, one on each side; the last two are
        // opposite corners of the item, showing that the background fills it completely.
        for (const auto& [x, y] : {std::pair{1, 22}, {20, 22}, {10, 16}, {10, 28}, {99, 29}, {0, 15}})
            EXPECT_EQ(dc.GetPixel(x, y), c.background) << x << "," << y;
        EXPECT_EQ(dc.GetPixel(100, 22), RGB(9, 9, 9)) << "nothing outside the item";
        EXPECT_EQ(dc.GetPixel(10, 14), RGB(9, 9, 9));
        ASSERT_EQ(dc.Texts().size(), 1u);
        EXPECT_EQ(dc.Texts()[0].x, 22);
        // The text top is the item's top plus 2, level with the swatch frame.
        EXPECT_EQ(dc.Texts()[0].y, 17);
        EXPECT_EQ(dc.Texts()[0].text, c.id == 0 ? L"Mesh" : L"Plain");
        EXPECT_EQ(dc.Texts()[0].colour, c.text);
        // With an opaque mode the text would paint its own box over the item's background.
        EXPECT_EQ(dc.Texts()[0].mode, TRANSPARENT);
    }

    // The focus pass of an empty list draws the focus frame and no item.
    cCountingList empty;
    CDC dc(50, 20);
    DRAWITEMSTRUCT focus = Item(dc, -1, {0, 0, 50, 15}, ODS_FOCUS);
    empty.DrawItem(&focus);
    EXPECT_TRUE(dc.Texts().empty());
    // The corner only has to differ from white; the frame's exact colour is left open. The point
    // checked next lies inside the frame and must be unchanged.
    EXPECT_NE(dc.GetPixel(0, 0), RGB(255, 255, 255));
    EXPECT_EQ(dc.GetPixel(3, 7), RGB(255, 255, 255));
}

// The selected colour goes out on saving, -1 with no selection; loading leaves the variable.
TEST(ColourList, TheSelectedColourIsExchanged)
{
    // The exchange finds the list by its id 16001 among the dialog's children, so the list is
    // created with the dialog as its parent.
    CDialog dialog;
    dialog.CreateWindowState(nullptr, 0, L"d");
    CListBoxColorPickerST list;
    list.CreateWindowState(&dialog, 16001, L"");
    list.AddString(L"a", RGB(1, 2, 3));
    // 5 is an arbitrary marker that no item has, so any write during loading would show.
    COLORREF colour = 5;
    CDataExchange load(&dialog, FALSE);
    DDX_SelectedColour(&load, 16001, colour);
    EXPECT_EQ(colour, 5u);
    CDataExchange save(&dialog, TRUE);
    DDX_SelectedColour(&save, 16001, colour);
    // COLORREF is unsigned, so -1 is stored as 0xFFFFFFFF, which RGB cannot produce.
    EXPECT_EQ(colour, COLORREF(-1));
    list.SetCurSel(0);
    DDX_SelectedColour(&save, 16001, colour);
    EXPECT_EQ(colour, RGB(1, 2, 3));
}

class CompareColoursDialogTest : public ::testing::Test
{
protected:
    // The colour scheme belongs to the global application object, which has to be started before a
    // test reads it.
    void SetUp() override
    {
        EnsureApplicationStarted();
        SetAnswerScript(&script);
    }
    // The script is a member of the fixture, so the pointer handed out in SetUp must be withdrawn
    // before the fixture is destroyed.
    void TearDown() override { SetAnswerScript(nullptr); }

    // Queues one answer. Answers are used in the order they are pushed, so a test queues a
    // dialog's whole run before DoModal.
    void Press(int button, DWORD colour = 0)
    {
        stAnswer answer;
        answer.button = button;
        answer.colour = colour;
        script.Push(answer);
    }
    // The scheme numbers its colours from 1 to 5, the array and the swatches from 0 to 4.
    static std::array<COLORREF, 5> Scale(bool defaults)
    {
        std::array<COLORREF, 5> colours{};
        for (int i = 0; i < 5; ++i)
        {
            const ColorRGBA& c =
                defaults ? theApp.m_ColourScheme.GetDefaultColour(i + 1) : theApp.m_ColourScheme.GetColour(i + 1);
            // The cast truncates: 0.5 * 255 = 127.5 becomes 127. The result is compared for
            // equality with the dialog's swatches, so rounding here could differ by one.
            colours[static_cast<std::size_t>(i)] = RGB(BYTE(c.r * 255), BYTE(c.g * 255), BYTE(c.b * 255));
        }
        return colours;
    }
    static std::array<COLORREF, 5> Swatches(const CCompareColorsDialog& dialog)
    {
        std::array<COLORREF, 5> colours{};
        for (int i = 0; i < 5; ++i)
            colours[static_cast<std::size_t>(i)] = dialog.m_Swatches[i].GetColor();
        return colours;
    }

    cScratchRegistry registry;
    cAnswerQueue script;
};

TEST_F(CompareColoursDialogTest, OpensWithTheScaleAndEditsOnlyTheSwatches)
{
    // The application object is shared by all tests in the process, so the colour is kept and put
    // back at the end.
    const ColorRGBA before = theApp.m_ColourScheme.GetColour(2);
    theApp.m_ColourScheme.SetColour(2, ColorRGBA(1.0f, 0.0f, 0.0f, 1.0f));
    const std::array<COLORREF, 5> scale = Scale(false);

    CCompareColorsDialog opened;
    Press(IDOK);
    ASSERT_EQ(opened.DoModal(), IDOK);
    EXPECT_EQ(Swatches(opened), scale);
    // Ties the two numberings together: scheme colour 2 is swatch 1.
    EXPECT_EQ(opened.m_Swatches[1].GetColor(), RGB(255, 0, 0));

    // A swatch and an "Edit ..." button open the chooser; its Cancel changes nothing.
    CCompareColorsDialog edited;
    // The chooser opens inside the press of 16005, so its answer must come next in the queue. The
    // last IDOK closes the colour dialog itself.
    Press(16005, 0);
    script.Push(stAnswer{IDOK, {}, L"", RGB(1, 2, 3)});
    Press(16010);
    // The colour sent along with Cancel would appear in a swatch if the dialog ignored how the
    // chooser was closed.
    script.Push(stAnswer{IDCANCEL, {}, L"", RGB(9, 9, 9)});
    Press(IDOK);
    ASSERT_EQ(edited.DoModal(), IDOK);
    std::array<COLORREF, 5> expected = scale;
    expected[1] = RGB(1, 2, 3);
    EXPECT_EQ(Swatches(edited), expected);

    // "Defaults" then Cancel: the scale is left alone.
    CCompareColorsDialog cancelled;
    Press(221);
    Press(IDCANCEL);
    ASSERT_EQ(cancelled.DoModal(), IDCANCEL);
    // The swatches keep the defaults even after Cancel, because they are members of the dialog
    // object and outlive its window.
    EXPECT_EQ(Swatches(cancelled), Scale(true));
    // This also covers the dialog closed with OK above: its edited swatch, RGB(1, 2, 3), did not
    // reach the scheme either.
    EXPECT_EQ(Scale(false), scale);
    theApp.m_ColourScheme.SetColour(2, before);

    // Starting from false makes the test fail as well when no chooser was shown. The script's
    // record holds other prompts too, hence the test on the kind.
    bool chooserShownFullOpen = false;
    for (const stPrompt& prompt : script.Shown())
        if (prompt.kind == ePromptKind::Colour)
            chooserShownFullOpen = (prompt.style & CC_FULLOPEN) != 0;
    EXPECT_TRUE(chooserShownFullOpen);
}

} // namespace
