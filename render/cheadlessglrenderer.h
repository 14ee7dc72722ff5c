#pragma once
// The OpenGL renderer of drawing without a host view: a renderer whose render notice does
// nothing, as the view's renderer has it, for tests, tools and off-screen images.
#include "render/cglrenderer.h"

class cHeadlessGLRenderer : public cGLRenderer
{
public:
    cHeadlessGLRenderer() : cGLRenderer(1) {}
    void OnRender(void*, void*, int) override {}
};
