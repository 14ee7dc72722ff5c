#pragma once
// Scope guards for OpenGL state that draw code changes for a short stretch. Each reads the value
// once, sets the wanted one only when it differs and, at its end, puts the remembered value back
// only when the current one differs, so no redundant GL call is made in either direction. Guards
// must end in the reverse order of their construction (stack objects do). The colour-material
// guard is the exception: it leaves its setting in force.
#include <GL/gl.h>

class I3DSceneRenderer;

class cGLEnableState
{
public:
    cGLEnableState(GLenum capability, bool enable);
    ~cGLEnableState();
    cGLEnableState(const cGLEnableState&) = delete;
    cGLEnableState& operator=(const cGLEnableState&) = delete;
    // Applies the value when it differs from the current one; answers the current value.
    bool Set(bool enable);

private:
    GLuint m_Remembered;
    GLuint m_Current;
    GLenum m_Capability;
};

class cGLShadeModelState
{
public:
    explicit cGLShadeModelState(GLenum model);
    ~cGLShadeModelState();
    cGLShadeModelState(const cGLShadeModelState&) = delete;
    cGLShadeModelState& operator=(const cGLShadeModelState&) = delete;
    GLenum Set(GLenum model);

private:
    GLenum m_Remembered;
    GLenum m_Current;
};

// Always sets and always restores (front and back separately).
class cGLPolygonModeState
{
public:
    cGLPolygonModeState(GLenum face, GLenum mode);
    ~cGLPolygonModeState();
    cGLPolygonModeState(const cGLPolygonModeState&) = delete;
    cGLPolygonModeState& operator=(const cGLPolygonModeState&) = delete;

private:
    GLint m_Front;
    GLint m_Back;
};

class cGLDepthFuncState
{
public:
    // Only remembers.
    cGLDepthFuncState();
    explicit cGLDepthFuncState(GLenum function);
    ~cGLDepthFuncState();
    cGLDepthFuncState(const cGLDepthFuncState&) = delete;
    cGLDepthFuncState& operator=(const cGLDepthFuncState&) = delete;
    GLenum Set(GLenum function);

private:
    GLenum m_Remembered;
    GLenum m_Current;
};

class cGLMatrixModeState
{
public:
    // Only remembers.
    cGLMatrixModeState();
    explicit cGLMatrixModeState(GLenum mode);
    ~cGLMatrixModeState();
    cGLMatrixModeState(const cGLMatrixModeState&) = delete;
    cGLMatrixModeState& operator=(const cGLMatrixModeState&) = delete;
    GLenum Set(GLenum mode);

private:
    GLenum m_Remembered;
    GLenum m_Current;
};

class cGLBlendFuncState
{
public:
    cGLBlendFuncState(GLenum source, GLenum destination);
    ~cGLBlendFuncState();
    cGLBlendFuncState(const cGLBlendFuncState&) = delete;
    cGLBlendFuncState& operator=(const cGLBlendFuncState&) = delete;

private:
    GLenum m_RememberedSource;
    GLenum m_RememberedDestination;
    GLenum m_CurrentSource;
    GLenum m_CurrentDestination;
};

// Sets glColorMaterial when either value differs; the setting stays in force after the guard.
class cGLColorMaterialState
{
public:
    cGLColorMaterialState(GLenum face, GLenum mode);
    cGLColorMaterialState(const cGLColorMaterialState&) = delete;
    cGLColorMaterialState& operator=(const cGLColorMaterialState&) = delete;

private:
    GLenum m_RememberedFace;
    GLenum m_RememberedMode;
    GLenum m_CurrentFace;
    GLenum m_CurrentMode;
};

class cGLLineWidthState
{
public:
    explicit cGLLineWidthState(float width);
    ~cGLLineWidthState();
    cGLLineWidthState(const cGLLineWidthState&) = delete;
    cGLLineWidthState& operator=(const cGLLineWidthState&) = delete;
    float Set(float width);

private:
    float m_Remembered;
    float m_Current;
};

// glPushAttrib(GL_TRANSFORM_BIT) for the scope.
class cGLTransformAttribState
{
public:
    cGLTransformAttribState();
    ~cGLTransformAttribState();
    cGLTransformAttribState(const cGLTransformAttribState&) = delete;
    cGLTransformAttribState& operator=(const cGLTransformAttribState&) = delete;
};

// The make-current bracket of a renderer with a context of its own: makes it current for the
// scope when it was not, and restores what was current afterwards.
class cGLMakeCurrentGuard
{
public:
    explicit cGLMakeCurrentGuard(I3DSceneRenderer* renderer);
    ~cGLMakeCurrentGuard();
    cGLMakeCurrentGuard(const cGLMakeCurrentGuard&) = delete;
    cGLMakeCurrentGuard& operator=(const cGLMakeCurrentGuard&) = delete;

private:
    I3DSceneRenderer* m_pRenderer;
    bool m_WasCurrent;
};

// The five pixel-store values of packing or unpacking.
struct stPixelStore
{
    GLint swapBytes = 0;
    GLint alignment = 1;
    GLint skipPixels = 0;
    GLint skipRows = 0;
    GLint rowLength = 0;

    // Swap off, alignment 1, no skips, the given row length.
    void Init(GLint rows);
    void SaveFromPack();
    void SaveFromUnpack();
    // saved, when given, first receives the values in force.
    void ApplyToPack(stPixelStore* saved = nullptr) const;
    void ApplyToUnpack(stPixelStore* saved = nullptr) const;
};

// Red, green, blue and alpha bias, then the four scales.
struct stPixelTransfer
{
    float values[8] = {0, 0, 0, 0, 1, 1, 1, 1};

    void Set(float redBias, float greenBias, float blueBias, float alphaBias, float redScale, float greenScale,
             float blueScale, float alphaScale);
    void Save();
    void Apply(stPixelTransfer* saved = nullptr) const;
};
