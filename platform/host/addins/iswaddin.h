#pragma once
// The interface an add-in's object answers: the host connects it once after creating it and
// disconnects it before releasing it.
#include "platform/com/dispatch.h"

struct ISwAddin : IDispatch
{
    // thisSW: the application (query it for ISldWorks); cookie: the add-in's number for the calls
    // that register its commands.
    virtual HRESULT ConnectToSW(IDispatch* thisSW, long cookie, VARIANT_BOOL* isConnected) = 0;
    virtual HRESULT DisconnectFromSW(VARIANT_BOOL* isDisconnected) = 0;
};
ZYLDOR_DECLARE_IID(ISwAddin, "DA306A0D-EAC5-4406-8610-B1DA805D9270");

namespace SWPublished
{
using ::ISwAddin;
} // namespace SWPublished
