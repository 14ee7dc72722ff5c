// The PropertyManager handler objects: each handler class driven through all 37 host callbacks
// against a page that records what reaches it. A forwarded callback reaches the page operation its
// table names with the arguments unchanged and returns the page's result and out values; every
// other callback, and every callback without a page, answers E_NOTIMPL. Edit Scan Data's undo
// answers through the page base's undo; Extract Primitives refuses an unspecified close itself.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/com/errorinfo.h"
#include "zdforsw/pages/handlers/cpmphandlers.h"

namespace
{

// A page result no callback would answer by chance.
constexpr HRESULT kPageResult = 42;

// Copies up to the terminating NUL and casts each character, which keeps its value only for plain
// ASCII such as the "abc" used here. A null BSTR gives an empty string, because the loop condition
// tests the pointer before reading through it.
std::string Narrow(BSTR text)
{
    std::string out;
    for (const wchar_t* c = text; c && *c; ++c)
        out += static_cast<char>(*c);
    return out;
}

// Builds the text that the tests compare, by folding over the argument pack: the separator starts
// empty and becomes a comma after the first argument. Call("OnGroupExpand", 4, VARIANT_TRUE) gives
// "OnGroupExpand(4,-1)", since VARIANT_BOOL is a short and streams as a number. Doubles use the
// stream's default format, so 0.25 stays "0.25".
template <typename... Args>
std::string Call(const char* name, const Args&... args)
{
    std::ostringstream out;
    out << name << '(';
    // With no arguments the fold expands to nothing and this variable is never read, hence the
    // attribute; the result is then just the name and "()".
    [[maybe_unused]] const char* separator = "";
    ((out << separator << args, separator = ","), ...);
    out << ')';
    return out.str();
}

// Page double that turns each forwarded operation into one line of text in calls. Most operations
// go through Record, so they share one result and one way of filling a flag; an operation that
// needs more does it in its own body.
class cRecordingPage : public IZDPage
{
public:
    // Answered without a record, so asking for it does not show up in calls.
    bool IsActive() override { return false; }
    // Returns a bool, not an HRESULT, so it cannot go through Record. The handler has to translate
    // the answer into S_OK or S_FALSE itself.
    bool Undo() override
    {
        calls.push_back("Undo()");
        return undoAnswer;
    }
    HRESULT AfterActivation() override { return Record(Call("AfterActivation")); }
    HRESULT OnClose(long reason) override { return Record(Call("OnClose", reason)); }
    HRESULT AfterClose() override { return Record(Call("AfterClose")); }
    HRESULT OnHelp(VARIANT_BOOL* handled) override { return Record(Call("OnHelp"), handled); }
    HRESULT OnPreview(VARIANT_BOOL* handled) override { return Record(Call("OnPreview"), handled); }
    HRESULT OnUndo() override { return Record(Call("OnUndo")); }
    HRESULT OnRedo() override { return Record(Call("OnRedo")); }
    HRESULT OnGroupExpand(long id, VARIANT_BOOL on) override { return Record(Call("OnGroupExpand", id, on)); }
    HRESULT OnGroupCheck(long id, VARIANT_BOOL on) override { return Record(Call("OnGroupCheck", id, on)); }
    HRESULT OnCheckboxCheck(long id, VARIANT_BOOL on) override { return Record(Call("OnCheckboxCheck", id, on)); }
    HRESULT OnOptionCheck(long id) override { return Record(Call("OnOptionCheck", id)); }
    HRESULT OnButtonPress(long id) override { return Record(Call("OnButtonPress", id)); }
    HRESULT OnTextboxChanged(long id, BSTR text) override { return Record(Call("OnTextboxChanged", id, Narrow(text))); }
    HRESULT OnNumberboxChanged(long id, double v) override { return Record(Call("OnNumberboxChanged", id, v)); }
    HRESULT OnComboboxSelectionChanged(long id, long item) override
    {
        return Record(Call("OnComboboxSelectionChanged", id, item));
    }
    HRESULT OnSelectionboxListChanged(long id, long count) override
    {
        return Record(Call("OnSelectionboxListChanged", id, count));
    }
    HRESULT OnSliderPositionChanged(long id, double v) override
    {
        return Record(Call("OnSliderPositionChanged", id, v));
    }
    HRESULT OnSliderTrackingCompleted(long id, double v) override
    {
        return Record(Call("OnSliderTrackingCompleted", id, v));
    }
    HRESULT OnSliderChanged(long id, double v) override { return Record(Call("OnSliderChanged", id, v)); }
    HRESULT OnBrushSizeChanged(long id, double v) override { return Record(Call("OnBrushSizeChanged", id, v)); }
    // The out pointer is left out of the recorded text because its address is not a fixed value.
    // Only the four numbers are compared, and the write through the pointer is seen in the
    // caller's flag.
    HRESULT OnKeystroke(long w, long m, long l, long id, VARIANT_BOOL* handled) override
    {
        return Record(Call("OnKeystroke", w, m, l, id), handled);
    }
    HRESULT OnPopupMenuItem(long id) override { return Record(Call("OnPopupMenuItem", id)); }
    // The out value is a long here, not a flag, so it is set before Record, which fills only
    // VARIANT_BOOL values. The pointer is written unconditionally and must not be null.
    HRESULT OnPopupMenuItemUpdate(long id, long* state) override
    {
        *state = swPopupItemState_EnabledChecked;
        return Record(Call("OnPopupMenuItemUpdate", id));
    }

    // Grows in call order until a test clears it, so comparing the whole vector also catches a
    // second or an unexpected call.
    std::vector<std::string> calls;
    // What Undo answers next; a test changes it between calls to see both translations.
    bool undoAnswer = true;

private:
    // Logs the call, sets the flag if the operation has one, and returns the fixed page result.
    // Operations without a flag leave out at its null default.
    HRESULT Record(std::string call, VARIANT_BOOL* out = nullptr)
    {
        calls.push_back(std::move(call));
        if (out)
            *out = VARIANT_TRUE;
        return kPageResult;
    }
};

// One host callback as the host makes it, with the arguments' text as the page records them.
struct stCallback
{
    const char* name;
    // Must match what Call produces for the page operation: comma separated, no spaces, out
    // pointers omitted. It is compared only when some handler forwards the callback. For one that
    // none forwards, such as OnListboxSelectionChanged, the text "13" does not list the second
    // argument, 4, and would need it once a table names that callback.
    std::string arguments;
    std::function<HRESULT(IPropertyManagerPage2Handler9&)> make;
};

// Targets for the out parameters of the callbacks below. Being globals, they can be used by
// lambdas that capture nothing, and the tests can read them after the call. They carry over from
// one call to the next, so each loop resets them before making a callback.
VARIANT_BOOL g_Flag;
long g_Long;
BSTR g_Text;

// Lists the callbacks with arguments chosen to tell them apart: the control ids differ from entry
// to entry, and the four numbers of OnKeystroke (13, 256, 7, 22) all differ, so a swapped or
// dropped argument changes the recorded text.
std::vector<stCallback> AllCallbacks()
{
    using H = IPropertyManagerPage2Handler9&;
    // Static so that the lambdas can name it without a capture and it outlives this function, as
    // they run after it returns. It is a plain array without a BSTR length prefix, so a reader has
    // to stop at the terminator, as Narrow does.
    static wchar_t abc[] = L"abc";
    return {
        {"AfterActivation", "", [](H h) { return h.AfterActivation(); }},
        {"OnClose", "2", [](H h) { return h.OnClose(2); }},
        {"AfterClose", "", [](H h) { return h.AfterClose(); }},
        {"OnHelp", "", [](H h) { return h.OnHelp(&g_Flag); }},
        {"OnPreviousPage", "", [](H h) { return h.OnPreviousPage(&g_Flag); }},
        {"OnNextPage", "", [](H h) { return h.OnNextPage(&g_Flag); }},
        {"OnPreview", "", [](H h) { return h.OnPreview(&g_Flag); }},
        {"OnWhatsNew", "", [](H h) { return h.OnWhatsNew(); }},
        {"OnUndo", "", [](H h) { return h.OnUndo(); }},
        {"OnRedo", "", [](H h) { return h.OnRedo(); }},
        {"OnTabClicked", "3", [](H h) { return h.OnTabClicked(3, &g_Flag); }},
        {"OnGroupExpand", "4,-1", [](H h) { return h.OnGroupExpand(4, VARIANT_TRUE); }},
        {"OnGroupCheck", "5,0", [](H h) { return h.OnGroupCheck(5, VARIANT_FALSE); }},
        {"OnCheckboxCheck", "6,-1", [](H h) { return h.OnCheckboxCheck(6, VARIANT_TRUE); }},
        {"OnOptionCheck", "7", [](H h) { return h.OnOptionCheck(7); }},
        {"OnButtonPress", "8", [](H h) { return h.OnButtonPress(8); }},
        {"OnTextboxChanged", "9,abc", [](H h) { return h.OnTextboxChanged(9, abc); }},
        {"OnNumberboxChanged", "10,2.5", [](H h) { return h.OnNumberboxChanged(10, 2.5); }},
        {"OnComboboxEditChanged", "11", [](H h) { return h.OnComboboxEditChanged(11, abc); }},
        {"OnComboboxSelectionChanged", "12,3", [](H h) { return h.OnComboboxSelectionChanged(12, 3); }},
        {"OnListboxSelectionChanged", "13", [](H h) { return h.OnListboxSelectionChanged(13, 4); }},
        {"OnSelectionboxFocusChanged", "14", [](H h) { return h.OnSelectionboxFocusChanged(14); }},
        {"OnSelectionboxListChanged", "15,2", [](H h) { return h.OnSelectionboxListChanged(15, 2); }},
        {"OnSelectionboxCalloutCreated", "16", [](H h) { return h.OnSelectionboxCalloutCreated(16); }},
        {"OnSelectionboxCalloutDestroyed", "17", [](H h) { return h.OnSelectionboxCalloutDestroyed(17); }},
        {"OnSubmitSelection", "18", [](H h) { return h.OnSubmitSelection(18, nullptr, 2, &g_Text, &g_Flag); }},
        {"OnActiveXControlCreated", "19", [](H h) { return h.OnActiveXControlCreated(19, VARIANT_TRUE, &g_Long); }},
        {"OnSliderPositionChanged", "20,0.25", [](H h) { return h.OnSliderPositionChanged(20, 0.25); }},
        {"OnSliderTrackingCompleted", "21,0.75", [](H h) { return h.OnSliderTrackingCompleted(21, 0.75); }},
        {"OnKeystroke", "13,256,7,22", [](H h) { return h.OnKeystroke(13, 256, 7, 22, &g_Flag); }},
        {"OnPopupMenuItem", "5001", [](H h) { return h.OnPopupMenuItem(5001); }},
        {"OnPopupMenuItemUpdate", "5002", [](H h) { return h.OnPopupMenuItemUpdate(5002, &g_Long); }},
        {"OnGainedFocus", "23", [](H h) { return h.OnGainedFocus(23); }},
        {"OnLostFocus", "24", [](H h) { return h.OnLostFocus(24); }},
        {"OnWindowFromHandleControlCreated", "25",
         [](H h) { return h.OnWindowFromHandleControlCreated(25, VARIANT_TRUE, &g_Long); }},
        {"OnListboxRMBUp", "26", [](H h) { return h.OnListboxRMBUp(26, 1, 2); }},
        {"OnNumberBoxTrackingCompleted", "27", [](H h) { return h.OnNumberBoxTrackingCompleted(27, 1.5); }},
    };
}

struct stHandlerCase
{
    // Used in failure messages and for the generated test name, and compared literally with
    // "Extract Primitives" in the table test, so a change of that text must be made there too.
    const char* page;
    // A new handler object bound to the page (or to none).
    std::function<CComPtr<IPropertyManagerPage2Handler9>(IZDPage*)> make;
    // Callback -> the page operation it reaches, beyond the ten every handler forwards.
    std::map<std::string, std::string> forwarded;
};

// Creates the handler, takes the callback interface from it and binds the page, in that order. The
// returned pointer owns the handler; the page stays the caller's and has to outlive the calls made
// through it.
template <typename Handler>
CComPtr<IPropertyManagerPage2Handler9> MakeHandler(IZDPage* page)
{
    CComObject<Handler>* handler = nullptr;
    EXPECT_EQ(CComObject<Handler>::CreateInstance(&handler), S_OK);
    CComPtr<IPropertyManagerPage2Handler9> callbacks;
    // CreateInstance hands out an object with a reference count of zero. This query takes the
    // first reference, and callbacks holds it from here on.
    handler->QueryInterface(IID_IPropertyManagerPage2Handler9, reinterpret_cast<void**>(&callbacks));
    // SetPage is not part of the host's interface, so it is called through the class pointer,
    // which is valid while callbacks keeps the object alive. A null page leaves the handler
    // unbound.
    handler->SetPage(page);
    return callbacks;
}

// Both slider callbacks end in the same page operation, so the call OnSliderTrackingCompleted(21,
// 0.75) is expected as "OnSliderChanged(21,0.75)". It has to be defined above kHandlerCases, whose
// initialisers copy it.
const std::map<std::string, std::string> kSlidersToOne = {{"OnSliderPositionChanged", "OnSliderChanged"},
                                                          {"OnSliderTrackingCompleted", "OnSliderChanged"}};

// Adds callbacks that reach the page operation of their own name. The table comes in by value, so
// a shared one such as kSlidersToOne is not altered; a name already in it is redirected to itself.
std::map<std::string, std::string> With(std::map<std::string, std::string> table,
                                        std::initializer_list<const char*> same)
{
    for (const char* name : same)
        table[name] = name;
    return table;
}

// The expected routing of each handler. An empty table means that only the callbacks in kCommon
// are forwarded. Names may differ from their targets: for Fit Surface, OnSliderPositionChanged(20,
// 0.25) must arrive as "OnSliderTrackingCompleted(20,0.25)". A callback missing from both places
// is expected to answer E_NOTIMPL, so new forwarding in a handler needs an entry here.
const stHandlerCase kHandlerCases[] = {
    {"3D Sketch on Scan", MakeHandler<CPMP3DSketchHandler>,
     With(kSlidersToOne, {"OnUndo", "OnPopupMenuItem", "OnPopupMenuItemUpdate"})},
    {"Align By Reference", MakeHandler<CPMPAlignMeshHandler>, With(kSlidersToOne, {"OnSelectionboxListChanged"})},
    {"Align Interactively", MakeHandler<CPMPAlignToCADHandler>,
     With({}, {"OnUndo", "OnGroupExpand", "OnSelectionboxListChanged", "OnSliderPositionChanged"})},
    {"Automatic Surfacing", MakeHandler<CPMPAutoSurfaceHandler>, {}},
    {"Fit Sketch Entities", MakeHandler<CPMPBrushFitHandler>,
     With({{"OnSliderPositionChanged", "OnBrushSizeChanged"}, {"OnSliderTrackingCompleted", "OnBrushSizeChanged"}},
          {"OnUndo", "OnRedo", "OnGroupCheck", "OnKeystroke", "OnPopupMenuItem", "OnPopupMenuItemUpdate"})},
    {"Compare", MakeHandler<CPMPCompareHandler>, With({}, {"OnSelectionboxListChanged"})},
    {"Cross Section", MakeHandler<CPMPCreate2DSketchHandler>,
     With(kSlidersToOne, {"OnGroupExpand", "OnSelectionboxListChanged"})},
    {"Edit Scan Data", MakeHandler<CPMPMeshSelectionHandler>,
     With({{"OnUndo", "Undo"}}, {"OnGroupExpand", "OnSliderPositionChanged", "OnSliderTrackingCompleted",
                                 "OnPopupMenuItem", "OnPopupMenuItemUpdate"})},
    {"Extract Primitives", MakeHandler<CPMPPrimitivesHandler>,
     With(kSlidersToOne, {"OnGroupExpand", "OnSelectionboxListChanged"})},
    {"Mesh Tools", MakeHandler<CPMPDecimateHandler>, With({}, {"OnSelectionboxListChanged"})},
    {"Unroll", MakeHandler<CPMPUnrollHandler>, {}},
    {"Fit Surface",
     MakeHandler<CPMPFitSurfaceHandler>,
     {{"OnSliderPositionChanged", "OnSliderTrackingCompleted"},
      {"OnSliderTrackingCompleted", "OnSliderTrackingCompleted"}}},
    {"Edit Model", MakeHandler<CPMPEditModelHandler>,
     With({}, {"OnUndo", "OnRedo", "OnGroupExpand", "OnGroupCheck", "OnOptionCheck", "OnSliderPositionChanged",
               "OnPopupMenuItem", "OnPopupMenuItemUpdate"})},
};

// Forwarded under their own names by every handler in the table. The test looks here first and in
// the handler's own table second, so an entry there would take precedence.
const std::set<std::string> kCommon = {"AfterActivation",    "OnClose",
                                       "AfterClose",         "OnHelp",
                                       "OnPreview",          "OnCheckboxCheck",
                                       "OnButtonPress",      "OnTextboxChanged",
                                       "OnNumberboxChanged", "OnComboboxSelectionChanged"};

class HandlerTableTest : public ::testing::TestWithParam<stHandlerCase>
{
};

// Runs the whole callback list twice for one handler class: first bound to a recording page, where
// each callback is checked against the expected target, then unbound.
TEST_P(HandlerTableTest, EveryCallbackReachesItsPageOperationOrAnswersNotImplemented)
{
    const stHandlerCase& c = GetParam();
    // Declared before the handler, so it is destroyed after it and the handler never outlives its
    // page.
    cRecordingPage page;
    CComPtr<IPropertyManagerPage2Handler9> handler = c.make(&page);
    ASSERT_TRUE(handler);
    const std::vector<stCallback> callbacks = AllCallbacks();
    // Catches an entry dropped from the list, which would otherwise just go untested.
    ASSERT_EQ(callbacks.size(), 37u);
    for (const stCallback& callback : callbacks)
    {
        // Stays empty when neither table names the callback, which selects the not-implemented
        // branch below.
        std::string target;
        if (kCommon.count(callback.name))
            target = callback.name;
        if (const auto found = c.forwarded.find(callback.name); found != c.forwarded.end())
            target = found->second;
        // One page serves all the callbacks, so the record of the previous one has to go before
        // the next comparison.
        page.calls.clear();
        // Starts at the opposite of what the page writes, so finding VARIANT_TRUE later proves
        // that the pointer reached the page.
        g_Flag = VARIANT_FALSE;
        g_Long = -1;
        const HRESULT result = callback.make(*handler);
        SCOPED_TRACE(std::string(c.page) + ": " + callback.name);
        if (target.empty())
        {
            EXPECT_EQ(result, E_NOTIMPL);
            EXPECT_TRUE(page.calls.empty());
        }
        else if (target == "Undo")
        {
            // The recording page answers true by default, so S_OK is expected here; the false
            // answer has its own test below.
            EXPECT_EQ(result, S_OK) << "the page undid something";
            EXPECT_EQ(page.calls, std::vector<std::string>{"Undo()"});
        }
        else
        {
            // 42 is a success code other than S_OK, so a handler that reduced the page's result to
            // plain success would fail here.
            EXPECT_EQ(result, kPageResult);
            // One comparison covers the target, the arguments and their order, and that the page
            // was called exactly once. For Fit Sketch Entities, OnSliderPositionChanged gives
            // "OnBrushSizeChanged(20,0.25)".
            EXPECT_EQ(page.calls, std::vector<std::string>{target + "(" + callback.arguments + ")"});
            // The conversion to std::string makes this a comparison of text; two const char
            // pointers would be compared by address.
            if (callback.name == std::string("OnHelp"))
            {
                EXPECT_EQ(g_Flag, VARIANT_TRUE) << "out values come back";
            }
            if (callback.name == std::string("OnPopupMenuItemUpdate"))
            {
                EXPECT_EQ(g_Long, swPopupItemState_EnabledChecked);
            }
        }
    }

    // Unbound, as after the page's teardown: nothing reaches a page, out values stay untouched.
    CComPtr<IPropertyManagerPage2Handler9> unbound = c.make(nullptr);
    for (const stCallback& callback : callbacks)
    {
        // Reset on each round, so a changed value can be traced to the callback just made.
        g_Flag = VARIANT_FALSE;
        g_Long = -1;
        const HRESULT result = callback.make(*unbound);
        if (std::string(c.page) == "Extract Primitives" && callback.name == std::string("OnClose"))
            continue; // reason 2 is forwarded, and there is no page: see the refusal test
        EXPECT_EQ(result, E_NOTIMPL) << c.page << ": " << callback.name;
        EXPECT_EQ(g_Flag, VARIANT_FALSE);
        EXPECT_EQ(g_Long, -1);
    }
}

// Derives the test names from the page titles. GoogleTest accepts no spaces in them, so only
// letters and digits are kept: "3D Sketch on Scan" becomes "3DSketchonScan". Titles must still
// differ after that, as test names have to be unique.
INSTANTIATE_TEST_SUITE_P(AllPages, HandlerTableTest, ::testing::ValuesIn(kHandlerCases), [](const auto& info) {
    std::string name;
    // The cast is needed because isalnum is undefined for negative values, which a plain char can
    // hold.
    for (const char* c = info.param.page; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c)))
            name += *c;
    return name;
});

// Reads the description of the calling thread's COM error object, or gives an empty string when
// there is none. GetErrorInfo also clears the thread's error object, so a second call returns an
// empty string unless a new error was set in between.
std::wstring ThreadErrorDescription()
{
    CComPtr<IErrorInfo> error;
    if (GetErrorInfo(0, &error) != S_OK || !error)
        return L"";
    CComBSTR description;
    error->GetDescription(&description);
    // A missing description is a null BSTR, from which a std::wstring must not be built.
    return description ? std::wstring(description) : L"";
}

// Extract Primitives refuses reason 0 itself, page or not, with the thread's error description;
// every other reason reaches the page's own close handling.
TEST(PrimitivesHandler, RefusesAnUnspecifiedCloseWithTheErrorDescription)
{
    for (const bool bound : {true, false})
    {
        // A new page for each round, also for the unbound one, where its empty record shows that
        // nothing was called on it.
        cRecordingPage page;
        CComPtr<IPropertyManagerPage2Handler9> handler = MakeHandler<CPMPPrimitivesHandler>(bound ? &page : nullptr);
        // Drops any error object left on the thread by earlier code, so the description read below
        // can come only from this close.
        SetErrorInfo(0, nullptr);
        // S_FALSE is a success code, so a caller testing only for failure would miss the refusal;
        // the exact value matters.
        EXPECT_EQ(handler->OnClose(swPropertyManagerPageClose_UnknownReason), S_FALSE) << bound;
        EXPECT_EQ(ThreadErrorDescription(), L"Cannot close PropertyManager page");
        EXPECT_TRUE(page.calls.empty());
        // The same handler is used again, which shows that a refusal does not stop a later close
        // with another reason from being forwarded.
        EXPECT_EQ(handler->OnClose(swPropertyManagerPageClose_UserEscape), bound ? kPageResult : E_NOTIMPL);
        EXPECT_EQ(page.calls, bound ? std::vector<std::string>{"OnClose(5)"} : std::vector<std::string>{});
        // The read after the refusal already cleared that error, so an empty text here means that
        // the second close set none.
        EXPECT_EQ(ThreadErrorDescription(), L"") << "no refusal, no error";
    }
}

// Edit Scan Data's undo answers S_OK when the page undid something and S_FALSE when it had
// nothing to undo (not the other way round).
TEST(MeshSelectionHandler, UndoAnswersOkOnlyWhenThePageUndidSomething)
{
    cRecordingPage page;
    CComPtr<IPropertyManagerPage2Handler9> handler = MakeHandler<CPMPMeshSelectionHandler>(&page);
    EXPECT_EQ(handler->OnUndo(), S_OK);
    // Changes only the page's answer, with the same handler still bound, so the different result
    // can come only from translating that answer.
    page.undoAnswer = false;
    EXPECT_EQ(handler->OnUndo(), S_FALSE);
    // Both undos reached the page, also the one with nothing to undo. The extra parentheses keep
    // the macro from splitting its argument at the comma inside the braces.
    EXPECT_EQ(page.calls, (std::vector<std::string>{"Undo()", "Undo()"}));
}

} // namespace
