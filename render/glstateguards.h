#pragma once
// Scope guards for OpenGL state that draw code changes for a short stretch. Each reads the value
// once, sets the wanted one only when it differs and, at its end, puts the remembered value back
// only when the current one differs, so no redundant GL call is made in either direction. Guards
// must end in the reverse order of their construction (stack objects do). The colour-material
// guard is the exception: it leaves its setting in force.
#include <type_traits>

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

// One value set by a single GL call and read back by its query name. The default constructor
// only remembers.
template <typename T, GLenum kQueryName, void (*kApply)(T)>
class tGLValueState
{
public:
    tGLValueState() : m_Remembered(Query()), m_Current(m_Remembered) {}
    explicit tGLValueState(T value) : tGLValueState() { Set(value); }
    ~tGLValueState()
    {
        if (m_Current != m_Remembered)
            kApply(m_Remembered);
    }
    tGLValueState(const tGLValueState&) = delete;
    tGLValueState& operator=(const tGLValueState&) = delete;
    // Applies the value when it differs from the current one; answers the current value.
    T Set(T value)
    {
        if (value != m_Current)
        {
            m_Current = value;
            kApply(value);
        }
        return m_Current;
    }

private:
    static T Query()
    {
        if constexpr (std::is_same_v<T, GLfloat>)
        {
            GLfloat value = 0.0f;
            glGetFloatv(kQueryName, &value);
            return value;
        }
        else
        {
            GLint value = 0;
            glGetIntegerv(kQueryName, &value);
            return static_cast<T>(value);
        }
    }

    T m_Remembered;
    T m_Current;
};

using cGLShadeModelState = tGLValueState<GLenum, GL_SHADE_MODEL, glShadeModel>;
using cGLDepthFuncState = tGLValueState<GLenum, GL_DEPTH_FUNC, glDepthFunc>;
using cGLMatrixModeState = tGLValueState<GLenum, GL_MATRIX_MODE, glMatrixMode>;
using cGLLineWidthState = tGLValueState<GLfloat, GL_LINE_WIDTH, glLineWidth>;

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
