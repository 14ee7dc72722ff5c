/*
 * Gives each test its own application, with prompts answered from a queue the test fills
 * beforehand, and a sink for checking events. SetUp installs the queue and then creates the
 * application; TearDown undoes this in reverse. AdviseRecorder connects a sink to an event source,
 * and each Invoke then appends a DISPID to a vector shared with the test.
 */
#pragma once
// A fixture with a fresh application, registry, answer script and scratch folder for each test;
// the application is shut down at the end.
#include "platform/host/application/csldworks.h"
#include "platform/host/core/variantarrays.h"
#include "platform/mfc/answerscript.h"
#include "tests/support/scratchfolder.h"
#include "tests/support/scratchregistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class cHostTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetAnswerScript(&m_Answers);
        m_App = new cSldWorks;
    }
    void TearDown() override
    {
        m_App->Shutdown();
        m_App.Release();
        // The script is a pointer to a member of this fixture, so it must be withdrawn before the
        // fixture is destroyed.
        SetAnswerScript(nullptr);
    }

    cModelDoc* NewPart()
    {
        std::string error;
        cModelDoc* part = m_App->NewDocument(L"", error);
        // A failure is reported without stopping the test, so null can reach the caller.
        EXPECT_NE(part, nullptr) << error;
        return part;
    }
    std::wstring PathOf(const std::string& name) const { return m_Folder.Path(name).wstring(); }
    void Answer(int button)
    {
        stAnswer answer;
        answer.button = button;
        m_Answers.Push(answer);
    }

    cScratchRegistry m_Registry;
    cScratchFolder m_Folder;
    cAnswerQueue m_Answers;
    CComPtr<cSldWorks> m_App;
};

// A dispatch sink that records the DISPIDs it receives, and can run an action from inside one.
class cRecordingSink final : public IDispatch
{
public:
    HRESULT QueryInterface(REFIID riid, void** out) override
    {
        *out = nullptr;
        // The event interface's IID is accepted too, since a connection point asks the sink for
        // that one.
        if (riid != IID_IUnknown && riid != IID_IDispatch && riid != m_Iid)
            return E_NOINTERFACE;
        *out = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++m_References; }
    ULONG Release() override
    {
        const ULONG left = --m_References;
        if (left == 0)
            delete this;
        return left;
    }
    HRESULT GetTypeInfoCount(UINT* count) override
    {
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
    HRESULT Invoke(DISPID dispid, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result, EXCEPINFO*, UINT*) override
    {
        // The action may disconnect this sink and drop the last outside reference; keep holds the
        // object until the call is done.
        CComPtr<IDispatch> keep(this);
        // Recorded before the action runs, so events it sets off come later in the list.
        m_Seen->push_back(dispid);
        if (m_Action)
            m_Action(dispid, *params);
        if (result)
        {
            VariantInit(result);
            result->vt = VT_I4;
            result->lVal = m_Answer;
        }
        return S_OK;
    }

    cRecordingSink(const IID& iid, std::shared_ptr<std::vector<DISPID>> seen) : m_Iid(iid), m_Seen(std::move(seen)) {}
    std::function<void(DISPID, const DISPPARAMS&)> m_Action;
    long m_Answer = 0;

private:
    ~cRecordingSink() = default;
    IID m_Iid;
    std::shared_ptr<std::vector<DISPID>> m_Seen;
    // Starts at zero: the creator must take the first reference, as the CComPtr in AdviseRecorder
    // does.
    ULONG m_References = 0;
};

// Advises a new recording sink on `source` for `iid`; answers its cookie.
inline DWORD AdviseRecorder(IUnknown* source, const IID& iid, std::shared_ptr<std::vector<DISPID>> seen,
                            cRecordingSink** sink = nullptr)
{
    CComPtr<cRecordingSink> recorder(new cRecordingSink(iid, std::move(seen)));
    DWORD cookie = 0;
    EXPECT_EQ(AtlAdvise(source, static_cast<IDispatch*>(recorder.p), iid, &cookie), S_OK);
    // The caller gets an uncounted pointer, valid only while the source keeps the sink connected.
    if (sink)
        *sink = recorder;
    return cookie;
}
