#pragma once
// The host's math transform is the one of the math utility: 16 doubles, indices 0 to 8 the
// rotation block (three rows: the images of the X, Y and Z axes), 9 to 11 the translation, 12 the
// scale, 13 to 15 zero.
#include "platform/host/math/imathutility.h"
