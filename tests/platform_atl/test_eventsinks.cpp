/*
 * Takes one event sink from advise to unadvise against a host in the same process. The host's type
 * library description supplies the parameter types, the connection point fires by DISPID, and the
 * sink map picks the handler, which may append a line of text to calls. Events reach the handlers
 * only between a successful advise and the matching unadvise. The library has to be added and the
 * sink's major version set to 27 before advising, which the fixture does for each test.
 */
#include "platform/atl/atlcom.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// The source side: a host object with one connection point for its event interface, described by
// the host's type library.
constexpr GUID LIBID_HostLib = GuidFromText("83A33D31-27C5-11CE-BFD4-00400513BB58");
constexpr IID DIID_ViewEvents = GuidFromText("83A33D4C-37C5-11CE-BFD4-00400513BB58");

// The declared types matter: incoming arguments are converted to them before a handler runs.
// Crowded has nine parameters, one past the limit of 8, and Unhandled has no entry in the sink
// map, so both events are accepted without reaching a handler.
std::shared_ptr<const stTypeLibDescription> HostLibrary()
{
    auto events = std::make_shared<cInterfaceDescription>(DIID_ViewEvents, L"DViewEvents");
    events->Function(3, L"MouseDown", {{L"x", VT_I4}, {L"y", VT_I4}, {L"flags", VT_I4}});
    events->Function(12, L"MouseSelect",
                     {{L"x", VT_I4}, {L"y", VT_I4}, {L"px", VT_R8}, {L"py", VT_R8}, {L"pz", VT_R8}});
    events->Function(6, L"Destroy", {{L"reason", VT_I4}});
    events->Function(20, L"Crowded", std::vector<stParameter>(9, stParameter{L"v", VT_I4}));
    events->Function(1, L"Unhandled", {});
    auto library = std::make_shared<stTypeLibDescription>();
    library->libid = LIBID_HostLib;
    // Differs from the 14 in the IDispEventImpl arguments, which is why the fixture overwrites the
    // sink's version with 27.
    library->major = 27;
    library->interfaces.push_back(events);
    return library;
}

// The reference counts are fixed numbers because the fixture owns this object as a member, and no
// Release destroys it. That is also why QueryInterface hands out a pointer without counting.
class cHostView final : public IConnectionPointContainer
{
public:
    cHostView() : m_Point(new cConnectionPoint(DIID_ViewEvents, this)) {}
    ~cHostView() { m_Point->Release(); }
    HRESULT QueryInterface(REFIID riid, void** out) override
    {
        if (riid != IID_IUnknown && riid != IID_IConnectionPointContainer)
            return *out = nullptr, E_NOINTERFACE;
        *out = static_cast<IConnectionPointContainer*>(this);
        return S_OK;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** point) override
    {
        if (riid != DIID_ViewEvents)
            return *point = nullptr, CONNECT_E_NOCONNECTION;
        m_Point->AddRef();
        *point = m_Point;
        return S_OK;
    }
    cConnectionPoint& Point() { return *m_Point; }

private:
    cConnectionPoint* m_Point;
};

struct IViewObject : IUnknown
{
};
ZYLDOR_DECLARE_IID(IViewObject, "5D2C9A71-0E4B-4C3D-8F1A-6B7E2D9C4A10");

// The sink side: an object with one sink (number 4) and its sink map.
class CViewObject : public CComObjectRootEx<CComSingleThreadModel>,
                    public IViewObject,
                    public IDispEventImpl<4, CViewObject, &DIID_ViewEvents, &LIBID_HostLib, 14, 0>
{
public:
    BEGIN_COM_MAP(CViewObject)
    COM_INTERFACE_ENTRY(IViewObject)
    END_COM_MAP()

    BEGIN_SINK_MAP(CViewObject)
    SINK_ENTRY_EX(4, DIID_ViewEvents, 3, &CViewObject::OnMouseDown)
    SINK_ENTRY_EX(4, DIID_ViewEvents, 12, &CViewObject::OnMouseSelect)
    SINK_ENTRY_EX(4, DIID_ViewEvents, 6, &CViewObject::OnDestroy)
    SINK_ENTRY_EX(4, DIID_ViewEvents, 20, &CViewObject::OnCrowded)
    END_SINK_MAP()

    virtual HRESULT OnMouseDown(LONG x, LONG y, LONG flags)
    {
        calls.push_back(L"down " + std::to_wstring(x) + L" " + std::to_wstring(y) + L" " + std::to_wstring(flags));
        return 0;
    }
    // Folds the three doubles into one sum: 0.5 + 0.25 + 0.25 is exact in binary, and
    // std::to_wstring prints six decimals, giving 1.000000.
    virtual HRESULT OnMouseSelect(LONG x, LONG y, double px, double py, double pz)
    {
        calls.push_back(L"select " + std::to_wstring(x) + L" " + std::to_wstring(y) + L" " +
                        std::to_wstring(px + py + pz));
        return 0;
    }
    // The failure code ends up in the event's result, while Fire itself still returns S_OK.
    virtual HRESULT OnDestroy(LONG) { return E_FAIL; }
    virtual HRESULT OnCrowded(LONG, LONG, LONG, LONG, LONG, LONG, LONG, LONG, LONG)
    {
        calls.push_back(L"crowded");
        return 0;
    }
    std::vector<std::wstring> calls;
};

using ViewSink = IDispEventImpl<4, CViewObject, &DIID_ViewEvents, &LIBID_HostLib, 14, 0>;

class EventSinkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AddTypeLibToProcess(HostLibrary());
        ASSERT_EQ(CComObject<CViewObject>::CreateInstance(&m_View), S_OK);
        // CreateInstance leaves the count at zero; this reference is the one TearDown gives back.
        m_View->AddRef();
        // The owner sets the host's version before advising, and into the class-wide holder.
        m_View->m_wMajorVerNum = 27;
        ViewSink::TypeInfoHolder().major = 27;
    }
    void TearDown() override { m_View->Release(); }

    CComObject<CViewObject>* m_View = nullptr;
    cHostView m_Host;
};

TEST_F(EventSinkTest, SecondAdviseIsRefusedAndEventsArriveByDispid)
{
    EXPECT_EQ(m_View->m_dwEventCookie, ATL_SINK_UNCONNECTED);
    ASSERT_EQ(m_View->DispEventAdvise(&m_Host), S_OK);
    EXPECT_NE(m_View->m_dwEventCookie, ATL_SINK_UNCONNECTED);
    EXPECT_EQ(m_View->DispEventAdvise(&m_Host), E_FAIL);
    EXPECT_EQ(m_Host.Point().SinkCount(), 1u);
    // InternalAddRef returns the new count: one from SetUp, one from the connection and one from
    // this probe make 3, and 2 without the probe. The next line takes the probe back, otherwise
    // the object would outlive TearDown.
    EXPECT_EQ(m_View->InternalAddRef() - 1, 2u); // the connection holds the owner
    m_View->InternalRelease();

    EXPECT_EQ(m_Host.Point().Fire(3, {CComVariant(10), CComVariant(20), CComVariant(8)}), S_OK);
    EXPECT_EQ(m_Host.Point().Fire(
                  12, {CComVariant(1), CComVariant(2), CComVariant(0.5), CComVariant(0.25), CComVariant(0.25)}),
              S_OK);
    // Arguments convert to the declared types.
    EXPECT_EQ(m_Host.Point().Fire(3, {CComVariant(short(-1)), CComVariant(2.0), CComVariant(L"4")}), S_OK);
    // Unmapped DISPIDs and descriptions of more than 8 parameters are accepted and do nothing.
    EXPECT_EQ(m_Host.Point().Fire(1, {}), S_OK);
    EXPECT_EQ(m_Host.Point().Fire(20, std::vector<VARIANT>(9, CComVariant(1))), S_OK);
    // A handler's result becomes the event's result.
    CComVariant result;
    EXPECT_EQ(m_Host.Point().Fire(6, {CComVariant(0)}, &result), S_OK);
    EXPECT_EQ(result.vt, VT_I4);
    EXPECT_EQ(result.lVal, E_FAIL);

    const std::vector<std::wstring> expected = {L"down 10 20 8", L"select 1 2 1.000000", L"down -1 2 4"};
    EXPECT_EQ(m_View->calls, expected);

    ASSERT_EQ(m_View->DispEventUnadvise(&m_Host), S_OK);
    EXPECT_EQ(m_View->m_dwEventCookie, ATL_SINK_UNCONNECTED);
    EXPECT_EQ(m_Host.Point().SinkCount(), 0u);
    // With no sink connected the event reaches nobody, so calls stays at 3 entries.
    m_Host.Point().Fire(3, {CComVariant(1), CComVariant(1), CComVariant(1)});
    EXPECT_EQ(m_View->calls.size(), 3u);
    // A refused unadvise still leaves the sink unconnected; it can advise afresh.
    EXPECT_EQ(m_View->DispEventUnadvise(&m_Host), CONNECT_E_NOCONNECTION);
    EXPECT_EQ(m_View->DispEventAdvise(&m_Host), S_OK);
    EXPECT_EQ(m_View->DispEventUnadvise(&m_Host), S_OK);
}

TEST_F(EventSinkTest, NamedArgumentsReachTheirPositions)
{
    ASSERT_EQ(m_View->DispEventAdvise(&m_Host), S_OK);
    IDispatch* sink = m_View->GetEventSink();
    // flags and x named (positions 2 and 0); y positional.
    CComVariant args[3] = {CComVariant(5), CComVariant(1), CComVariant(7)};
    // Named values stand first in rgvarg, in the order of this array: 5 goes to position 2 (flags)
    // and 1 to position 0 (x). The 7 left over is positional and takes the free position 1 (y), so
    // the handler sees 1, 7, 5.
    DISPID named[2] = {2, 0};
    DISPPARAMS params{args, named, 3, 2};
    ASSERT_EQ(sink->Invoke(3, GUID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr), S_OK);
    ASSERT_EQ(m_View->calls.size(), 1u);
    EXPECT_EQ(m_View->calls[0], L"down 1 7 5");

    // The sink answers only its own identities.
    void* out = nullptr;
    EXPECT_EQ(sink->QueryInterface(GUID_NULL, &out), E_NOINTERFACE);
    EXPECT_EQ(sink->QueryInterface(IID_IViewObject, &out), E_NOINTERFACE);
    ASSERT_EQ(sink->QueryInterface(DIID_ViewEvents, &out), S_OK);
    EXPECT_EQ(out, sink);
    sink->Release();
    // Names are matched without regard to case, so mousedown finds MouseDown and its DISPID 3.
    LPOLESTR names[] = {const_cast<LPOLESTR>(L"mousedown")};
    DISPID id = 0;
    EXPECT_EQ(sink->GetIDsOfNames(GUID_NULL, names, 1, 0, &id), S_OK);
    EXPECT_EQ(id, 3);
    EXPECT_EQ(m_View->DispEventUnadvise(&m_Host), S_OK);
}

} // namespace
