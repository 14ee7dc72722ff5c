#pragma once
// New identifiers for scene objects and other records that must never collide.
#include "platform/win32/windows.h"

// Fills guid with a new random (version 4) identifier; true on success.
bool CreateNewGUID(GUID& guid);
