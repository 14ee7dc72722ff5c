#pragma once
// The state under which pick colours reach the colour buffer byte for byte: lighting, blending,
// dithering and multisampling off, colour material on tracking the ambient and diffuse of both
// faces. Everything, the colour-material tracking included, comes back at the end of the scope.
#include "render/glrestoringguards.h"
#include "render/glstateguards.h"

class cGLPickColourState
{
public:
    cGLPickColourState() = default;
    cGLPickColourState(const cGLPickColourState&) = delete;
    cGLPickColourState& operator=(const cGLPickColourState&) = delete;

private:
    cGLEnableState m_Lighting{GL_LIGHTING, false};
    cGLEnableState m_Blend{GL_BLEND, false};
    cGLEnableState m_Dither{GL_DITHER, false};
    cGLEnableState m_Multisample{GL_MULTISAMPLE, false};
    cGLColourMaterialScope m_ColourMaterial{GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE};
};
