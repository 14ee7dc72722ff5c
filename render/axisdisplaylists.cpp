/*
 * Compiles small OpenGL shapes into display lists with fixed numbers. BuildAxisDisplayLists opens
 * a list for a name and EmitList issues the calls that fill it, using GLU quadrics, cube faces or
 * plain lines; DeleteAxisDisplayLists frees the same names. Both need a current OpenGL context.
 * The numbers are not reserved, so other lists in the context must keep off 50 to 61. A new shape
 * needs a case in EmitList and an entry in both name loops.
 */
#include "render/axisdisplaylists.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <initializer_list>

namespace
{

constexpr int kSlices = 12;
constexpr int kStacks = 3;
constexpr float kAxisShade = 0.7056f;

struct stFace
{
    float n[3]; // inward normal; the face lies at -n / 2
};

// The faces of the cube with inward normals, in the order the lists emit them.
constexpr stFace kFaces[6] = {{{0, 0, 1}}, {{0, 0, -1}}, {{0, 1, 0}}, {{-1, 0, 0}}, {{0, -1, 0}}, {{1, 0, 0}}};

// out must not be a or b, whose components are still read after out[0] is written.
void Cross(const float a[3], const float b[3], float out[3])
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

// One square of half size h on a cube face, counter-clockwise around the face's inward normal.
void EmitFace(const stFace& face, float h, bool withNormal)
{
    const float* n = face.n;
    float u[3] = {0, 0, 0};
    // Picks an axis u at right angles to n; with v = n x u, u x v points along n, which fixes the
    // winding. For n = (0, 0, 1), u is x, v is y and the corners run (-h, -h), (h, -h), (h, h),
    // (-h, h) at z = -0.5.
    if (n[2] != 0)
        u[0] = 1;
    else if (n[1] != 0)
        u[2] = 1;
    else
        u[1] = 1;
    float v[3];
    Cross(n, u, v);
    const float c[3] = {-n[0] * 0.5f, -n[1] * 0.5f, -n[2] * 0.5f};
    const float signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    if (withNormal)
        glNormal3fv(n);
    for (const auto& s : signs)
        glVertex3f(c[0] + (s[0] * u[0] + s[1] * v[0]) * h, c[1] + (s[0] * u[1] + s[1] * v[1]) * h,
                   c[2] + (s[0] * u[2] + s[1] * v[2]) * h);
}

void EmitCube(float h, bool withNormals)
{
    glBegin(GL_QUADS);
    for (const stFace& face : kFaces)
        EmitFace(face, h, withNormals);
    glEnd();
}

// Returns null when GLU cannot allocate the object, and the list being filled then stays empty;
// otherwise the caller must release it with gluDeleteQuadric.
GLUquadric* NewQuadric(bool smooth)
{
    GLUquadric* q = gluNewQuadric();
    if (q)
    {
        gluQuadricDrawStyle(q, GLU_FILL);
        if (smooth)
            gluQuadricNormals(q, GLU_SMOOTH);
    }
    return q;
}

// One tripod arrow along +z: shaft, then the head cone from 0.38 to 0.44.
void EmitTripodArrow(GLUquadric* q)
{
    gluCylinder(q, 0.01f, 0.01f, 0.4f, kSlices, kStacks);
    glPushMatrix();
    // Starting at 0.38 sinks the head 0.02 into the 0.4 long shaft, so no gap shows between them.
    glTranslatef(0.0f, 0.0f, 0.38f);
    gluCylinder(q, 0.04f, 0.0, 0.06f, kSlices, kStacks);
    glPopMatrix();
}

void EmitList(std::uint32_t name)
{
    switch (name)
    {
    case 50:
        if (GLUquadric* q = NewQuadric(false))
        {
            glPushMatrix();
            // The colours are compiled into the list and not restored: after a call, the current
            // colour is the blue of the last arrow.
            glColor3f(kAxisShade, 0.0f, 0.0f);
            glPushMatrix();
            // +90 degrees about y turns +z into +x; the -90 about x below turns +z into +y.
            glRotatef(90.0f, 0.0f, 1.0f, 0.0f);
            EmitTripodArrow(q);
            glPopMatrix();
            glColor3f(0.0f, kAxisShade, 0.0f);
            glPushMatrix();
            glRotatef(-90.0f, 1.0f, 0.0f, 0.0f);
            EmitTripodArrow(q);
            glPopMatrix();
            glColor3f(0.0f, 0.0f, kAxisShade);
            EmitTripodArrow(q);
            glPopMatrix();
            gluDeleteQuadric(q);
        }
        break;
    case 51:
        glBegin(GL_LINES);
        for (int axis = 0; axis < 3; ++axis)
            for (float sign : {1.0f, -1.0f})
            {
                float a[3] = {0, 0, 0}, b[3] = {0, 0, 0};
                a[axis] = 0.2f * sign;
                b[axis] = 0.8f * sign;
                glVertex3fv(a);
                glVertex3fv(b);
            }
        glEnd();
        break;
    case 52:
        if (GLUquadric* q = NewQuadric(false))
        {
            gluSphere(q, 1.0, 10, 10);
            gluDeleteQuadric(q);
        }
        break;
    case 53:
        if (GLUquadric* q = NewQuadric(true))
        {
            gluCylinder(q, 0.035f, 0.035f, 0.2, kSlices, kStacks);
            glPushMatrix();
            glTranslatef(0.0f, 0.0f, 0.2f);
            gluCylinder(q, 0.08, 0.0, 0.13, kSlices, kStacks);
            // The disk faces -z to close the cone's base.
            glRotatef(180.0f, 1.0f, 0.0f, 0.0f);
            gluDisk(q, 0.0, 0.08, kSlices, 1);
            glPopMatrix();
            gluDeleteQuadric(q);
        }
        break;
    case 54:
        EmitCube(0.5f, false);
        break;
    case 55:
        EmitCube(0.5f, true);
        break;
    case 56:
        glBegin(GL_LINE_LOOP);
        for (int i = 0; i < 72; ++i)
        {
            // The last step, i = 71, lies at 355 degrees; the line loop adds the closing edge back
            // to 0.
            const double a = i * 5.0 * 0.017453292519943295;
            glVertex3d(std::cos(a), std::sin(a), 0.0);
        }
        glEnd();
        break;
    case 57:
        glBegin(GL_LINE_LOOP);
        glVertex3f(1.0f, 1.0f, 0.0f);
        glVertex3f(-1.0f, 1.0f, 0.0f);
        glVertex3f(-1.0f, -1.0f, 0.0f);
        glVertex3f(1.0f, -1.0f, 0.0f);
        glEnd();
        break;
    case 58:
        if (GLUquadric* q = NewQuadric(true))
        {
            gluCylinder(q, 0.0, 0.07, 0.25, kSlices, kStacks);
            gluDeleteQuadric(q);
        }
        break;
    case 59:
        glBegin(GL_LINES);
        for (int axis = 0; axis < 3; ++axis)
            for (float s1 : {-0.5f, 0.5f})
                for (float s2 : {-0.5f, 0.5f})
                {
                    float a[3], b[3];
                    a[axis] = -0.5f;
                    b[axis] = 0.5f;
                    // The remainder picks the two other axes. For axis 0, s1 = -0.5 and s2 = 0.5,
                    // the edge runs from (-0.5, -0.5, 0.5) to (0.5, -0.5, 0.5).
                    a[(axis + 1) % 3] = b[(axis + 1) % 3] = s1;
                    a[(axis + 2) % 3] = b[(axis + 2) % 3] = s2;
                    glVertex3fv(a);
                    glVertex3fv(b);
                }
        glEnd();
        break;
    case 60:
        EmitCube(0.42f, true);
        break;
    default: // 61 stays empty
        break;
    }
}

} // namespace

void BuildAxisDisplayLists()
{
    for (std::uint32_t name : {53u, 58u, 54u, 55u, 60u, 61u, 59u, 56u, 57u, 50u, 51u, 52u})
    {
        // An existing list is left as it is, so repeated calls are cheap; a changed shape shows up
        // after the old list has been deleted.
        if (glIsList(name))
            continue;
        glNewList(name, GL_COMPILE);
        EmitList(name);
        glEndList();
    }
}

void DeleteAxisDisplayLists()
{
    // OpenGL ignores names that have no list, so this may run twice or before a build.
    for (std::uint32_t name : {50u, 51u, 52u, 53u, 58u, 54u, 55u, 60u, 61u, 59u, 56u, 57u})
        glDeleteLists(name, 1);
}
