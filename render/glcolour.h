#pragma once
// The current OpenGL colour from a packed Windows colour 0x00BBGGRR.
#include <GL/gl.h>

#include "appservices/gditypes.h"

inline void SetColourGL(COLORREF colour) { glColor3ub(GetRValue(colour), GetGValue(colour), GetBValue(colour)); }
