/*
 * Calls the host application object as an add-in would and checks the answers of its document
 * list, preferences, user prompts, math objects, progress bar and length units. Results mostly
 * come back through out parameters, so a variable is often preset to a value the call must
 * replace. Prompts are scripted: a test queues a button with Answer, makes the call, then reads
 * the recorded box from m_Answers. Numbers in titles such as Part1 count on no earlier document of
 * that type in the session.
 */
#include "hosttest.h"

#include "platform/host/application/cuserprogressbar.h"
#include "platform/host/math/cmathutility.h"
#include "platform/mfc/messagebox.h"

#include <cmath>

namespace
{

using ApplicationTest = cHostTest;

TEST_F(ApplicationTest, DocumentsOfEachTypeAreListedLinkedAndAnswerOnlyTheirOwnInterface)
{
    struct stCase
    {
        const wchar_t* templateName;
        long type;
        const wchar_t* title;
        const IID* own;
    };
    // An empty template name gives a part. The order of the rows matters, since the list walked
    // further down must return the titles in the same order.
    const stCase cases[] = {{L"", swDocPART, L"Part1", &IID_IPartDoc},
                            {kAssemblyTemplate, swDocASSEMBLY, L"Assem1", &IID_IAssemblyDoc},
                            {kDrawingTemplate, swDocDRAWING, L"Draw1", &IID_IDrawingDoc}};
    for (const stCase& c : cases)
    {
        std::string error;
        cModelDoc* document = m_App->NewDocument(c.templateName, error);
        ASSERT_NE(document, nullptr) << error;
        EXPECT_EQ(document->Type(), c.type);
        EXPECT_EQ(document->Title(), c.title);
        EXPECT_EQ(m_App->ActiveDocument(), document);
        // Each document is asked for all three interfaces. Comparing both sides as booleans checks
        // refusals too: the assembly must answer S_OK for IID_IAssemblyDoc and anything else for
        // the other two.
        for (const IID* iid : {&IID_IPartDoc, &IID_IAssemblyDoc, &IID_IDrawingDoc})
        {
            CComPtr<IUnknown> queried;
            EXPECT_EQ(document->QueryInterface(*iid, reinterpret_cast<void**>(&queried)) == S_OK, iid == c.own);
        }
    }
    // The list through the host's calls: first document, then the next links.
    std::vector<std::wstring> titles;
    CComPtr<IDispatch> document;
    // The walk ends when GetNext leaves its pointer null, which happens after the last document.
    for (m_App->GetFirstDocument(&document); document;)
    {
        CComQIPtr<IModelDoc2> model(document);
        CComBSTR title;
        model->GetTitle(&title);
        titles.push_back(TextOf(title));
        // A fresh pointer on each pass stays null unless GetNext fills it, and that null is what
        // stops the loop.
        CComPtr<IDispatch> next;
        model->GetNext(&next);
        document = next;
    }
    EXPECT_EQ(titles, (std::vector<std::wstring>{L"Part1", L"Assem1", L"Draw1"}));
    std::string error;
    // A template path that does not exist and a name ending in .txt both yield no document.
    EXPECT_EQ(m_App->NewDocument(L"/no/such/template.prtdot", error), nullptr);
    EXPECT_EQ(m_App->NewDocument(L"readme.txt", error), nullptr);
}

TEST_F(ApplicationTest, PreferencesAnswerTheHostDefaultsUntilSet)
{
    CComBSTR text;
    m_App->GetUserPreferenceStringValue(swDefaultTemplatePart, &text);
    EXPECT_EQ(TextOf(text), kPartTemplate);
    // Starts as false so that the true expected below has to come from the host's default.
    VARIANT_BOOL toggle = VARIANT_FALSE;
    m_App->GetUserPreferenceToggle(swSketchInference, &toggle);
    EXPECT_EQ(toggle, VARIANT_TRUE);
    m_App->SetUserPreferenceToggle(swSketchInference, VARIANT_FALSE);
    m_App->GetUserPreferenceToggle(swSketchInference, &toggle);
    EXPECT_EQ(toggle, VARIANT_FALSE);
    long number = -1;
    // Here toggle only takes the call's out value; it is not read again.
    m_App->SetUserPreferenceIntegerValue(7, 42, &toggle);
    m_App->GetUserPreferenceIntegerValue(7, &number);
    EXPECT_EQ(number, 42);
    CComBSTR revision;
    m_App->RevisionNumber(&revision);
    EXPECT_EQ(TextOf(revision), L"27.0.0");
}

TEST_F(ApplicationTest, MessagesToTheUserTakeTheScriptedButtonAndRefuseOnesNotOffered)
{
    struct stCase
    {
        long icon, buttons;
        // The scripted button is a Windows dialog ID, while expected is the host's own result
        // code, so each row also checks the translation between the two.
        int scripted;
        long expected;
        UINT style;
    };
    // The yes/no question appears twice with different buttons, which shows that the result
    // follows the script and not a fixed default.
    const stCase cases[] = {{swMbInformation, swMbOk, IDOK, swMbHitOk, MB_OK | MB_ICONINFORMATION},
                            {swMbQuestion, swMbYesNo, IDYES, swMbHitYes, MB_YESNO | MB_ICONQUESTION},
                            {swMbQuestion, swMbYesNo, IDNO, swMbHitNo, MB_YESNO | MB_ICONQUESTION},
                            {swMbWarning, swMbOkCancel, IDCANCEL, swMbHitCancel, MB_OKCANCEL | MB_ICONWARNING}};
    for (const stCase& c : cases)
    {
        Answer(c.scripted);
        long result = 0;
        ASSERT_EQ(m_App->SendMsgToUser2(CComBSTR(L"Continue?"), c.icon, c.buttons, &result), S_OK);
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(m_Answers.Shown().back().style, c.style);
        EXPECT_EQ(m_Answers.Shown().back().text, L"Continue?");
    }
    // Yes is queued for a box that has only an OK button, so the call throws instead of returning
    // a button the user could not have pressed.
    Answer(IDYES);
    long result = 0;
    EXPECT_THROW(m_App->SendMsgToUser2(CComBSTR(L"OK only"), swMbInformation, swMbOk, &result), cUnscriptedPrompt);
    // Nothing new was queued, so this prompt must throw as well.
    EXPECT_THROW(m_App->SendMsgToUser2(CComBSTR(L"No answer left"), swMbInformation, swMbOk, &result),
                 cUnscriptedPrompt);
}

TEST_F(ApplicationTest, MathTransformsMapPointsAndUndoThemselves)
{
    CComPtr<IDispatch> utilityObject;
    m_App->GetMathUtility(&utilityObject);
    CComQIPtr<IMathUtility> utility(utilityObject);
    ASSERT_TRUE(utility);
    // A quarter turn about z (x goes to y), doubled in size, moved by (1, 2, 3).
    const std::vector<double> data = {0, 1, 0, -1, 0, 0, 0, 0, 1, 1, 2, 3, 2, 0, 0, 0};
    CComPtr<IDispatch> transform, point, moved, inverse, back;
    ASSERT_EQ(utility->CreateTransform(Owned(MakeDoubleArray(data)), &transform), S_OK);
    ASSERT_EQ(utility->CreatePoint(Owned(MakeDoubleArray({1, 0, 0})), &point), S_OK);
    // Elements 0 to 8 are the rotation rows, 9 to 11 the move and 12 the scale. The point (1, 0,
    // 0) picks row 0, (0, 1, 0); doubled that is (0, 2, 0), and moved by (1, 2, 3) it is (1, 4,
    // 3).
    CComQIPtr<IMathPoint>(point)->MultiplyTransform(transform, &moved);
    EXPECT_EQ(*cMathPoint::ValueOf(moved), (std::array<double, 3>{1, 4, 3}));
    CComQIPtr<IMathTransform>(transform)->Inverse(&inverse);
    CComQIPtr<IMathPoint>(moved)->MultiplyTransform(inverse, &back);
    const std::array<double, 3> original = *cMathPoint::ValueOf(back);
    // The way back may round, so it is compared with a tolerance, unlike the small whole numbers
    // above.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(original[i], i == 0 ? 1 : 0, 1e-12);
    // Arrays of the wrong size make nothing.
    CComPtr<IDispatch> bad;
    EXPECT_NE(utility->CreatePoint(Owned(MakeDoubleArray({1, 2})), &bad), S_OK);
    EXPECT_EQ(bad, nullptr);
    EXPECT_NE(utility->CreateTransform(Owned(MakeDoubleArray({1, 2, 3})), &bad), S_OK);
    // With rotation and scale all zero, every point lands on one spot, so no inverse exists and
    // Inverse must fail.
    const std::vector<double> singular(16, 0.0);
    CComPtr<IDispatch> flat;
    utility->CreateTransform(Owned(MakeDoubleArray(singular)), &flat);
    EXPECT_NE(CComQIPtr<IMathTransform>(flat)->Inverse(&bad), S_OK);
}

TEST_F(ApplicationTest, TheMathUtilityReadsArrayElementsByIndex)
{
    CComPtr<IDispatch> utilityObject;
    m_App->GetMathUtility(&utilityObject);
    // The math utility object also answers this second interface.
    CComQIPtr<IArrayUtility> arrays(utilityObject);
    ASSERT_TRUE(arrays);
    const CComVariant values = Owned(MakeDoubleArray({1.5, -2.0, 7.25}));
    double value = 0.0;
    ASSERT_EQ(arrays->GetDoubleElement(values, 2, &value), S_OK);
    EXPECT_EQ(value, 7.25);
    // Elements of a long array are converted: index 1 of {4, 5} reads as 5.0.
    const CComVariant longs = Owned(MakeLongArray({4, 5}));
    ASSERT_EQ(arrays->GetDoubleElement(longs, 1, &value), S_OK);
    EXPECT_EQ(value, 5.0);
    // Outside the array, or no array at all: an error and 0.
    for (long index : {-1L, 3L})
    {
        // Set to a nonzero value so that the 0 below proves the failing call wrote it. Index 3 is
        // the first one past the three elements.
        value = 9.0;
        EXPECT_EQ(arrays->GetDoubleElement(values, index, &value), E_INVALIDARG);
        EXPECT_EQ(value, 0.0);
    }
    EXPECT_EQ(arrays->GetDoubleElement(CComVariant(3.0), 0, &value), E_INVALIDARG);
}

TEST_F(ApplicationTest, ProgressBarReportsCancelFromTheScriptedUpdate)
{
    CComPtr<IUserProgressBar> bar;
    m_App->GetUserProgressBar(&bar);
    // The script is set before Start and counts updates from one: 10 and 20 continue, 30 is the
    // third and cancels, and the update after it stays cancelled.
    m_App->ProgressBar().CancelFromUpdate(3);
    VARIANT_BOOL started = VARIANT_FALSE;
    bar->Start(0, 100, CComBSTR(L"Working"), &started);
    ASSERT_EQ(started, VARIANT_TRUE);
    std::vector<long> statuses;
    for (long position : {10, 20, 30, 400})
    {
        long status = 0;
        bar->UpdateProgress(position, &status);
        statuses.push_back(status);
    }
    EXPECT_EQ(statuses, (std::vector<long>{swUpdateProgressContinue, swUpdateProgressContinue, swUpdateProgressCancel,
                                           swUpdateProgressCancel}));
    // The last update asked for 400, but the position is held to the range's end given to Start.
    EXPECT_EQ(m_App->ProgressBar().Position(), 100);
    bar->End();
    long status = 0;
    // After End there is no running bar, so an update reports an error status.
    bar->UpdateProgress(5, &status);
    EXPECT_EQ(status, swUpdateProgressError);
}

TEST_F(ApplicationTest, LengthUnitsAnswerFactorAndName)
{
    cModelDoc* part = NewPart();
    CComPtr<IDispatch> unitObject;
    ASSERT_EQ(part->GetUserUnit(swUserUnitsType_Length, &unitObject), S_OK);
    CComQIPtr<IUserUnit> unit(unitObject);
    double factor = 0;
    unit->GetConversionFactor(&factor);
    // The factor turns metres into the document's unit: 0.005 m times 1000 is 5 mm.
    EXPECT_DOUBLE_EQ(factor, 1000.0);
    CComBSTR name;
    unit->GetFullUnitName(VARIANT_TRUE, &name);
    EXPECT_EQ(TextOf(name), L"millimeters");
    CComPtr<IDispatch> other;
    EXPECT_NE(part->GetUserUnit(3, &other), S_OK);
}

} // namespace
