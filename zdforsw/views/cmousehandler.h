#pragma once
// The mouse-event object of one view, created by its view object. Registered without a ProgID
// and with the apartment threading model.

#include "zdforsw/shell/tzdcomclass.h"

class CMouseHandler : public tZDComClass<CMouseHandler, IMouseHandler, &CLSID_MouseHandler, 133>
{
};
