/*
 * The guards remember OpenGL state on construction and, colour material aside, put it back on
 * destruction. Enable, blend and colour-material calls are skipped when the value is already in
 * force, judged by what the guard itself recorded, so a direct GL call inside the scope goes
 * unnoticed. The transform guard uses the attribute stack instead, and the make-current guard
 * brackets a renderer's context. The pixel-store and pixel-transfer structs are plain values: an
 * Apply call can save the old ones through its pointer, and the caller must apply that copy
 * itself.
 */
#include "render/glstateguards.h"

#include "render/i3dscenerenderer.h"

namespace
{

GLenum GetEnum(GLenum pname)
{
    GLint value = 0;
    glGetIntegerv(pname, &value);
    return static_cast<GLenum>(value);
}

void SetEnabled(GLenum capability, GLuint on)
{
    if (on)
        glEnable(capability);
    else
        glDisable(capability);
}

// Same order as ReadStore and WriteStore index them: swap, alignment, skip pixels, skip rows, row
// length. Reordering one table alone would write values to the wrong setting.
constexpr GLenum kPackNames[5] = {GL_PACK_SWAP_BYTES, GL_PACK_ALIGNMENT, GL_PACK_SKIP_PIXELS, GL_PACK_SKIP_ROWS,
                                  GL_PACK_ROW_LENGTH};
constexpr GLenum kUnpackNames[5] = {GL_UNPACK_SWAP_BYTES, GL_UNPACK_ALIGNMENT, GL_UNPACK_SKIP_PIXELS,
                                    GL_UNPACK_SKIP_ROWS, GL_UNPACK_ROW_LENGTH};
// Entry i belongs to values[i] of stPixelTransfer, so the order must match the argument order of
// Set.
constexpr GLenum kTransferNames[8] = {GL_RED_BIAS,  GL_GREEN_BIAS,  GL_BLUE_BIAS,  GL_ALPHA_BIAS,
                                      GL_RED_SCALE, GL_GREEN_SCALE, GL_BLUE_SCALE, GL_ALPHA_SCALE};

} // namespace

cGLEnableState::cGLEnableState(GLenum capability, bool enable)
    : m_Remembered(glIsEnabled(capability) ? 1u : 0u), m_Current(m_Remembered), m_Capability(capability)
{
    Set(enable);
}

cGLEnableState::~cGLEnableState()
{
    // With the capability on at first and enable false, 0 differs from 1 and it is enabled again;
    // after a later Set(true) both are 1 and no call is made.
    if (m_Current != m_Remembered)
        SetEnabled(m_Capability, m_Remembered);
}

bool cGLEnableState::Set(bool enable)
{
    const GLuint wanted = enable ? 1u : 0u;
    if (wanted != m_Current)
    {
        m_Current = wanted;
        SetEnabled(m_Capability, wanted);
    }
    return m_Current != 0;
}

cGLPolygonModeState::cGLPolygonModeState(GLenum face, GLenum mode)
{
    GLint modes[2] = {GL_FILL, GL_FILL};
    glGetIntegerv(GL_POLYGON_MODE, modes);
    m_Front = modes[0];
    m_Back = modes[1];
    glPolygonMode(face, mode);
}

cGLPolygonModeState::~cGLPolygonModeState()
{
    // The query returned one mode per face, and the two may differ, so each is restored by its own
    // call.
    glPolygonMode(GL_FRONT, static_cast<GLenum>(m_Front));
    glPolygonMode(GL_BACK, static_cast<GLenum>(m_Back));
}

cGLBlendFuncState::cGLBlendFuncState(GLenum source, GLenum destination)
    : m_RememberedSource(GetEnum(GL_BLEND_SRC)), m_RememberedDestination(GetEnum(GL_BLEND_DST)),
      m_CurrentSource(source), m_CurrentDestination(destination)
{
    if (source != m_RememberedSource || destination != m_RememberedDestination)
        glBlendFunc(source, destination);
}

cGLBlendFuncState::~cGLBlendFuncState()
{
    if (m_CurrentSource != m_RememberedSource || m_CurrentDestination != m_RememberedDestination)
        glBlendFunc(m_RememberedSource, m_RememberedDestination);
}

cGLColorMaterialState::cGLColorMaterialState(GLenum face, GLenum mode)
    : m_RememberedFace(GetEnum(GL_COLOR_MATERIAL_FACE)), m_RememberedMode(GetEnum(GL_COLOR_MATERIAL_PARAMETER)),
      m_CurrentFace(face), m_CurrentMode(mode)
{
    if (face != m_RememberedFace || mode != m_RememberedMode)
        glColorMaterial(face, mode);
}

cGLTransformAttribState::cGLTransformAttribState() { glPushAttrib(GL_TRANSFORM_BIT); }

cGLTransformAttribState::~cGLTransformAttribState() { glPopAttrib(); }

cGLMakeCurrentGuard::cGLMakeCurrentGuard(I3DSceneRenderer* renderer)
    : m_pRenderer(renderer), m_WasCurrent(renderer->IsCurrent())
{
    // m_WasCurrent was read before this call, so a guard nested on the same renderer finds it
    // current and leaves the release to the outer one.
    if (!m_WasCurrent)
        m_pRenderer->MakeCurrent();
}

cGLMakeCurrentGuard::~cGLMakeCurrentGuard()
{
    if (!m_WasCurrent)
        m_pRenderer->ReleaseCurrent();
}

void stPixelStore::Init(GLint rows)
{
    swapBytes = 0;
    alignment = 1;
    skipPixels = 0;
    skipRows = 0;
    rowLength = rows;
}

namespace
{

void ReadStore(stPixelStore& s, const GLenum (&names)[5])
{
    glGetIntegerv(names[0], &s.swapBytes);
    glGetIntegerv(names[1], &s.alignment);
    glGetIntegerv(names[2], &s.skipPixels);
    glGetIntegerv(names[3], &s.skipRows);
    glGetIntegerv(names[4], &s.rowLength);
}

void WriteStore(const stPixelStore& s, const GLenum (&names)[5])
{
    glPixelStorei(names[0], s.swapBytes);
    glPixelStorei(names[1], s.alignment);
    glPixelStorei(names[2], s.skipPixels);
    glPixelStorei(names[3], s.skipRows);
    glPixelStorei(names[4], s.rowLength);
}

} // namespace

void stPixelStore::SaveFromPack() { ReadStore(*this, kPackNames); }

void stPixelStore::SaveFromUnpack() { ReadStore(*this, kUnpackNames); }

void stPixelStore::ApplyToPack(stPixelStore* saved) const
{
    // The values in force must be read before WriteStore replaces them, or saved would receive the
    // new ones.
    if (saved)
        saved->SaveFromPack();
    WriteStore(*this, kPackNames);
}

void stPixelStore::ApplyToUnpack(stPixelStore* saved) const
{
    if (saved)
        saved->SaveFromUnpack();
    WriteStore(*this, kUnpackNames);
}

void stPixelTransfer::Set(float redBias, float greenBias, float blueBias, float alphaBias, float redScale,
                          float greenScale, float blueScale, float alphaScale)
{
    const float v[8] = {redBias, greenBias, blueBias, alphaBias, redScale, greenScale, blueScale, alphaScale};
    for (int i = 0; i < 8; ++i)
        values[i] = v[i];
}

void stPixelTransfer::Save()
{
    for (int i = 0; i < 8; ++i)
        glGetFloatv(kTransferNames[i], &values[i]);
}

void stPixelTransfer::Apply(stPixelTransfer* saved) const
{
    if (saved)
        saved->Save();
    for (int i = 0; i < 8; ++i)
        glPixelTransferf(kTransferNames[i], values[i]);
}
