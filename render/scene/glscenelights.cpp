/*
 * Puts fixed-pipeline lighting in place for a scope and undoes it at the end. cGLStandardLighting
 * pushes the lighting attributes, sets two-sided lighting and the specular material, then builds
 * cGLSceneLights, which copies the light, light-model and material values into snapshots and sets
 * up its own lights. Teardown runs in reverse, with the attribute pop last. The same OpenGL
 * context must stay current from construction to destruction, and these scopes must nest.
 */
#include "render/scene/glscenelights.h"

#include <iterator>

namespace
{

// glGetMaterialfv reads one face at a time and rejects GL_FRONT_AND_BACK, so the material snapshot
// loops over this table; entry i belongs to m_Faces[i].
constexpr GLenum kFaces[2] = {GL_FRONT, GL_BACK};

void SetGrey(GLenum light, GLenum parameter, GLfloat grey)
{
    const GLfloat value[4] = {grey, grey, grey, 1.0f};
    glLightfv(light, parameter, value);
}

// Light positions and directions are given and read in eye coordinates.
class cEyeSpace
{
public:
    // The mode guard is a member, so it is built before this body and destroyed after the
    // destructor's pop. Push and pop therefore both act on the model-view stack.
    cEyeSpace()
    {
        glPushMatrix();
        glLoadIdentity();
    }
    ~cEyeSpace() { glPopMatrix(); }
    cEyeSpace(const cEyeSpace&) = delete;
    cEyeSpace& operator=(const cEyeSpace&) = delete;

private:
    cGLMatrixModeState m_Mode{GL_MODELVIEW};
};

} // namespace

void SetMaterialSpecularGL()
{
    const GLfloat specular[4] = {0.1f, 0.1f, 0.1f, 1.0f};
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
}

void SetMaterialShininessGL(float shininess) { glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, shininess); }

cGLLightModelTwoSideState::cGLLightModelTwoSideState(GLint value)
{
    glGetIntegerv(GL_LIGHT_MODEL_TWO_SIDE, &m_Saved);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, value);
}

cGLLightSnapshot::cGLLightSnapshot(GLenum light) : m_Light(light)
{
    glGetLightfv(light, GL_AMBIENT, m_Ambient);
    glGetLightfv(light, GL_DIFFUSE, m_Diffuse);
    glGetLightfv(light, GL_SPECULAR, m_Specular);
    glGetLightfv(light, GL_POSITION, m_Position);
    glGetLightfv(light, GL_SPOT_DIRECTION, m_SpotDirection);
    glGetLightfv(light, GL_SPOT_EXPONENT, &m_SpotExponent);
    glGetLightfv(light, GL_SPOT_CUTOFF, &m_SpotCutoff);
    glGetLightfv(light, GL_CONSTANT_ATTENUATION, &m_Constant);
    glGetLightfv(light, GL_LINEAR_ATTENUATION, &m_Linear);
    glGetLightfv(light, GL_QUADRATIC_ATTENUATION, &m_Quadratic);
}

void cGLLightSnapshot::Restore()
{
    if (m_Restored)
        return;
    m_Restored = true;
    glLightfv(m_Light, GL_AMBIENT, m_Ambient);
    glLightfv(m_Light, GL_DIFFUSE, m_Diffuse);
    glLightfv(m_Light, GL_SPECULAR, m_Specular);
    {
        const cEyeSpace eye;
        glLightfv(m_Light, GL_POSITION, m_Position);
        glLightfv(m_Light, GL_SPOT_DIRECTION, m_SpotDirection);
    }
    glLightfv(m_Light, GL_SPOT_EXPONENT, &m_SpotExponent);
    glLightfv(m_Light, GL_SPOT_CUTOFF, &m_SpotCutoff);
    glLightfv(m_Light, GL_CONSTANT_ATTENUATION, &m_Constant);
    glLightfv(m_Light, GL_LINEAR_ATTENUATION, &m_Linear);
    glLightfv(m_Light, GL_QUADRATIC_ATTENUATION, &m_Quadratic);
}

cGLLightModelSnapshot::cGLLightModelSnapshot()
{
    glGetFloatv(GL_LIGHT_MODEL_AMBIENT, m_Ambient);
    glGetIntegerv(GL_LIGHT_MODEL_TWO_SIDE, &m_TwoSide);
    glGetIntegerv(GL_LIGHT_MODEL_LOCAL_VIEWER, &m_LocalViewer);
    glGetIntegerv(GL_LIGHT_MODEL_COLOR_CONTROL, &m_ColourControl);
}

void cGLLightModelSnapshot::Restore()
{
    if (m_Restored)
        return;
    m_Restored = true;
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, m_Ambient);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, m_TwoSide);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, m_LocalViewer);
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, m_ColourControl);
}

cGLMaterialSnapshot::cGLMaterialSnapshot()
{
    for (int i = 0; i < 2; ++i)
    {
        stFace& f = m_Faces[i];
        glGetMaterialfv(kFaces[i], GL_AMBIENT, f.ambient);
        glGetMaterialfv(kFaces[i], GL_DIFFUSE, f.diffuse);
        glGetMaterialfv(kFaces[i], GL_SPECULAR, f.specular);
        glGetMaterialfv(kFaces[i], GL_EMISSION, f.emission);
        glGetMaterialfv(kFaces[i], GL_SHININESS, &f.shininess);
    }
}

void cGLMaterialSnapshot::Restore()
{
    if (m_Restored)
        return;
    m_Restored = true;
    // Colour material would redirect the ambient and diffuse writes to the current colour.
    const cGLEnableState colourMaterial(GL_COLOR_MATERIAL, false);
    for (int i = 0; i < 2; ++i)
    {
        const stFace& f = m_Faces[i];
        glMaterialfv(kFaces[i], GL_AMBIENT, f.ambient);
        glMaterialfv(kFaces[i], GL_DIFFUSE, f.diffuse);
        glMaterialfv(kFaces[i], GL_SPECULAR, f.specular);
        glMaterialfv(kFaces[i], GL_EMISSION, f.emission);
        glMaterialf(kFaces[i], GL_SHININESS, f.shininess);
    }
}

cGLSceneLights::cGLSceneLights(tVector3f& direction)
{
    for (int i = 0; i < kLightCount; ++i)
        m_Lights[i].emplace(GLenum(GL_LIGHT0 + i));
    // Slots 0 to 7 hold GL_LIGHT0 to GL_LIGHT7, slot 8 lighting, 9 colour material and 10
    // normalize. All eight lights go off here; slots 0 and 1 are switched on once their values are
    // set.
    for (int i = 0; i < kLightCount; ++i)
        m_Enables[i].emplace(GLenum(GL_LIGHT0 + i), false);
    m_Enables[kLightCount].emplace(GL_LIGHTING, true);
    m_Enables[kLightCount + 1].emplace(GL_COLOR_MATERIAL, true);
    m_Enables[kLightCount + 2].emplace(GL_NORMALIZE, true);
    m_LightModel.emplace();
    m_Material.emplace();

    SetGrey(GL_LIGHT0, GL_AMBIENT, 0.09f);
    SetGrey(GL_LIGHT0, GL_DIFFUSE, 0.25f);
    SetGrey(GL_LIGHT0, GL_SPECULAR, 0.30f);
    direction.Normalize();
    {
        const cEyeSpace eye;
        const GLfloat spot[3] = {direction.x, direction.y, direction.z};
        // With w = 0 the light is directional and the vector points towards it.
        // kMeshLightDirection has a length of about 0.991 and becomes about (-0.157, 0.363,
        // 0.918), which is on the viewer's side because eye space looks along -z.
        const GLfloat position[4] = {direction.x, direction.y, direction.z, 0.0f};
        glLightfv(GL_LIGHT0, GL_SPOT_DIRECTION, spot);
        glLightfv(GL_LIGHT0, GL_POSITION, position);
        glLightfv(GL_LIGHT1, GL_POSITION, position);
        glLightfv(GL_LIGHT2, GL_POSITION, position);
    }
    // Both lights share one direction, so their terms add up: with no spot cone narrowing them, a
    // surface facing them gets 0.25 + 0.5 = 0.75 of its diffuse colour and 0.09 + 0.02 = 0.11 of
    // its ambient colour.
    SetGrey(GL_LIGHT1, GL_AMBIENT, 0.02f);
    SetGrey(GL_LIGHT1, GL_DIFFUSE, 0.5f);
    SetGrey(GL_LIGHT1, GL_SPECULAR, 0.4f);
    m_Enables[kLightCount]->Set(true);
    m_Enables[0]->Set(true);
    m_Enables[1]->Set(true);
}

// The snapshots have no destructor that writes, so Restore must be called here. The enable guards
// are reset by hand, newest first, because as members they would otherwise end only after the
// lights had been written back.
cGLSceneLights::~cGLSceneLights()
{
    m_Material->Restore();
    m_LightModel->Restore();
    for (auto it = std::rbegin(m_Enables); it != std::rend(m_Enables); ++it)
        it->reset();
    for (auto it = std::rbegin(m_Lights); it != std::rend(m_Lights); ++it)
        (*it)->Restore();
}

// Needs no destructor: the GL_LIGHTING_BIT pop in m_Attributes brings the old material back,
// provided this member stays declared after that one.
cGLStandardLighting::stMaterial::stMaterial()
{
    SetMaterialSpecularGL();
    SetMaterialShininessGL(kShininess);
}

// The member order matters: m_Lights keeps no copy but normalises m_Direction through a reference,
// so m_Direction has to be declared before it.
cGLStandardLighting::cGLStandardLighting(tVector3f direction) : m_Direction(direction) {}
