#pragma once
// The matrices of drawing in window pixels: an orthographic projection of the viewport (0 to its
// width, 0 to its height, depth -1 to 1; OpenGL y upwards) and an identity model-view, each pushed
// on its stack. Window points of mouse events (y downwards) land at OpenGL y = height - y.
#include <GL/gl.h>

// Reads the viewport, pushes both matrices and leaves the model-view selected; answers the
// viewport height.
GLint PushWindowPixelMatrices();
// Pops the model-view, then the projection, which stays selected.
void PopWindowPixelMatrices();
