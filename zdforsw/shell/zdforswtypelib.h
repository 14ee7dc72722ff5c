#pragma once
// The type library ZDForSWLib 1.0 (locale 1033): one dual interface per COM class, the methods of
// IZDForSW and IBitmapHandler, through which late-bound calls reach the module's objects.

#include "platform/com/dispatch.h"

#include <memory>

std::shared_ptr<const stTypeLibDescription> ZDForSWTypeLibrary();
