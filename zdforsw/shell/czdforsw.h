#pragma once
// The add-in object: the one COM object the host creates when it loads the module, through which
// every host call reaches the add-in. It answers the host's add-in interface (connect,
// disconnect), IZDForSW (the command and enable-state callbacks the host calls by name) and
// ISupportErrorInfo, and sinks the host's application events. It owns what lives as long as the
// connection: the command manager, the twelve page objects (the mouse listeners, in creation
// order), the document map; and from creation to release the screen-refresh thread and the
// deviation colour-bar image.
//
// Everything but the refresh thread runs on the host's user-interface thread.

#include "platform/host/addins/iswaddin.h"
#include "platform/host/application/isldworks.h"
#include "platform/host/commands/icommandmanager.h"
#include "platform/host/events/hostevents.h"
#include "zdforsw/shell/tzdcomclass.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class cGDIPImage;
class cRefreshScreenThread;
class IZDPage;

class CZDForSW : public tZDComClass<CZDForSW, IZDForSW, &CLSID_ZDForSW, 101, ISwAddin, ISupportErrorInfo>,
                 public IDispEventImpl<0, CZDForSW, &DIID_DSldWorksEvents, &LIBID_SldWorks, 27, 0>
{
public:
    static constexpr long kCommandGroupId = 5;
    static constexpr std::size_t kPageCount = 12;
    static constexpr int kColourBarWidth = 165;
    static constexpr int kColourBarHeight = 16;

    CZDForSW();
    ~CZDForSW() override;
    HRESULT FinalConstruct();
    void FinalRelease();

    BEGIN_SINK_MAP(CZDForSW)
    END_SINK_MAP()

    // ---- ISwAddin ----
    HRESULT ConnectToSW(IDispatch* ThisSW, long Cookie, VARIANT_BOOL* IsConnected) override;
    HRESULT DisconnectFromSW(VARIANT_BOOL* IsDisconnected) override;

    // ---- ISupportErrorInfo: no method sets error information ----
    HRESULT InterfaceSupportsErrorInfo(REFIID) override { return S_FALSE; }

    // ---- IZDForSW ----
#define ZDFORSW_OVERRIDE_COMMAND(name, dispid) HRESULT name() override;
#define ZDFORSW_OVERRIDE_STATE(name, dispid) HRESULT name(long* status) override;
#define ZDFORSW_OVERRIDE_FILE(name, dispid) HRESULT name(BSTR status) override;
    ZDFORSW_METHODS(ZDFORSW_OVERRIDE_COMMAND, ZDFORSW_OVERRIDE_STATE, ZDFORSW_OVERRIDE_FILE)
#undef ZDFORSW_OVERRIDE_COMMAND
#undef ZDFORSW_OVERRIDE_STATE
#undef ZDFORSW_OVERRIDE_FILE

    // Creates the twelve page objects in their fan-out order and initialises each.
    void AddPMPs();
    // Releases them in the same order and empties the listener array.
    void RemovePMPs();
    // The command group and its items; removed again at disconnection.
    void AddCommandMgr();
    void RemoveCommandMgr();
    // The application-event subscription; Detach answers whether it was undone.
    bool AttachEventHandlers();
    VARIANT_BOOL DetachEventHandlers();

    ICommandManager* GetCommandManager() const { return m_iCmdMgr; }
    long GetCookie() const { return m_lCookie; }
    // The host's major version read at connection; 0 when it is below 14.
    long GetHostMajorVersion() const { return m_lHostMajorVersion < 14 ? 0 : m_lHostMajorVersion; }
    // The leading integer of the host's revision, as read.
    long GetHostRevisionMajor() const { return m_lHostMajorVersion; }
    double GetDisplayScale() const { return m_dDisplayScale; }
    std::uint32_t GetUIThreadId() const { return m_UIThreadId; }
    const std::vector<IZDPage*>& GetMouseListeners() const { return m_MouseListeners; }
    // The page object in fan-out position i (null when absent).
    IZDPage* GetPage(std::size_t i) const;
    cRefreshScreenThread* GetRefreshThread() const { return m_pRefreshThread.get(); }
    cGDIPImage* GetColourBar() const { return m_pColourBar.get(); }
    bool IsMouseEventHandled() const { return m_bMouseEventHandled != 0; }
    void SetMouseEventHandled(bool handled) { m_bMouseEventHandled = handled ? 1 : 0; }

private:
    CComPtr<ICommandManager> m_iCmdMgr;
    long m_lCookie = 0;
    long m_lHostMajorVersion = 0;
    // The twelve pages as COM objects (one reference each) with their page parts.
    std::array<IUnknown*, kPageCount> m_Pages{};
    std::vector<IZDPage*> m_MouseListeners;
    std::uint8_t m_bMouseEventHandled = 0;
    double m_dDisplayScale = 1.0;
    std::unique_ptr<cRefreshScreenThread> m_pRefreshThread;
    std::unique_ptr<cGDIPImage> m_pColourBar;
    std::atomic<std::uint32_t> m_UIThreadId{0};
};

// A new reference to the host application while the add-in is connected, else empty. The add-in
// object is not used.
CComPtr<ISldWorks> GetSldWorks(CZDForSW* addin);
// The add-in object that the host knows by the ProgID "ZDForSW.SwAddin", queried for IZDForSW;
// empty when the host does not know it.
CComPtr<IZDForSW> GetZDForSWAddin(CComPtr<ISldWorks> sldWorks);
