#pragma once
// The inspection bar of the pages with a deviation map: the picture of the application's current
// deviation colour scale in a page's bitmap control (the scale itself is edited through
// EditDeviationColours, zdforsw/dialogs/editdeviationcolours.h).
#include <string>

#include "platform/host/pages/ipagecontrols.h"

class IZDAddinServices;

// The mask picture's file (bitmap resource 211), written once per page; empty when it cannot be.
std::wstring WriteInspectionBarMask(IZDAddinServices* addin);
// The add-in's colour-bar picture (bitmap resource 210 when it cannot be written) with the mask
// into the control.
void ShowInspectionBar(IZDAddinServices* addin, IPropertyManagerPageBitmap* bar, const std::wstring& mask);
