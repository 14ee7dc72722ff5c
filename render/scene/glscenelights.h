#pragma once
// The fixed-pipeline lighting block that every shaded draw routine wraps around its drawing, and
// the material setters it uses. The block snapshots everything it changes (eight lights, the
// light model, both materials, the enables) and writes it back when it ends, so the host's own
// drawing in the same context is not disturbed.
#include <array>
#include <optional>

#include <GL/gl.h>

#include "appkernel/core/math/tvector3.h"
#include "render/glstateguards.h"

// Specular material of both faces = (0.1, 0.1, 0.1, 1).
void SetMaterialSpecularGL();
void SetMaterialShininessGL(float shininess);

// glPushAttrib(GL_LIGHTING_BIT) for the scope.
class cGLLightingAttribState
{
public:
    cGLLightingAttribState() { glPushAttrib(GL_LIGHTING_BIT); }
    ~cGLLightingAttribState() { glPopAttrib(); }
    cGLLightingAttribState(const cGLLightingAttribState&) = delete;
    cGLLightingAttribState& operator=(const cGLLightingAttribState&) = delete;
};

// Sets GL_LIGHT_MODEL_TWO_SIDE for the scope.
class cGLLightModelTwoSideState
{
public:
    explicit cGLLightModelTwoSideState(GLint value);
    ~cGLLightModelTwoSideState() { glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, m_Saved); }
    cGLLightModelTwoSideState(const cGLLightModelTwoSideState&) = delete;
    cGLLightModelTwoSideState& operator=(const cGLLightModelTwoSideState&) = delete;

private:
    GLint m_Saved = 0;
};

// Every parameter of one light as glGetLightfv reads it. Position and spot direction come back in
// eye coordinates, so they are written back under an identity model-view to land where they were.
class cGLLightSnapshot
{
public:
    explicit cGLLightSnapshot(GLenum light);
    // Writes everything back once; later calls do nothing.
    void Restore();

private:
    GLfloat m_Ambient[4], m_Diffuse[4], m_Specular[4], m_Position[4];
    GLfloat m_SpotDirection[3];
    GLfloat m_SpotExponent, m_SpotCutoff, m_Constant, m_Linear, m_Quadratic;
    GLenum m_Light;
    bool m_Restored = false;
};

class cGLLightModelSnapshot
{
public:
    cGLLightModelSnapshot();
    void Restore();

private:
    GLfloat m_Ambient[4];
    GLint m_TwoSide, m_LocalViewer, m_ColourControl;
    bool m_Restored = false;
};

// Ambient, diffuse, specular, emission and shininess of the front and the back face.
class cGLMaterialSnapshot
{
public:
    cGLMaterialSnapshot();
    void Restore();

private:
    struct stFace
    {
        GLfloat ambient[4], diffuse[4], specular[4], emission[4];
        GLfloat shininess;
    };
    stFace m_Faces[2];
    bool m_Restored = false;
};

// The system's lights: light 0 a dim key light and light 1 a fill light, both directional along
// the given direction in eye coordinates; lighting, colour material and normalize on, every other
// light off. Everything comes back as it was when the object ends.
class cGLSceneLights
{
public:
    // The direction is normalised in place (left as it is below DBL_EPSILON length).
    explicit cGLSceneLights(tVector3f& direction);
    ~cGLSceneLights();
    cGLSceneLights(const cGLSceneLights&) = delete;
    cGLSceneLights& operator=(const cGLSceneLights&) = delete;

private:
    static constexpr int kLightCount = 8;
    static constexpr int kEnableCount = kLightCount + 3;

    std::array<std::optional<cGLLightSnapshot>, kLightCount> m_Lights;
    std::array<std::optional<cGLEnableState>, kEnableCount> m_Enables;
    std::optional<cGLLightModelSnapshot> m_LightModel;
    std::optional<cGLMaterialSnapshot> m_Material;
};

// The standard lighting set-up of the shaded draw routines: lighting attributes pushed, two-sided
// lighting, the specular material with shininess 30 and the scene lights along direction.
class cGLStandardLighting
{
public:
    static constexpr float kShininess = 30.0f;

    explicit cGLStandardLighting(tVector3f direction);
    cGLStandardLighting(const cGLStandardLighting&) = delete;
    cGLStandardLighting& operator=(const cGLStandardLighting&) = delete;

private:
    struct stMaterial
    {
        stMaterial();
    };

    tVector3f m_Direction;
    cGLLightingAttribState m_Attributes;
    cGLLightModelTwoSideState m_TwoSide{1};
    stMaterial m_Material;
    cGLSceneLights m_Lights{m_Direction};
};

// Light directions of meshes (and surfaces) and of point clouds.
inline constexpr tVector3f kMeshLightDirection{-0.156f, 0.36f, 0.91f};
inline constexpr tVector3f kPointCloudLightDirection{0.0f, 0.0f, -1.0f};
