#include "render/freeform/subdpatchdraw.h"

#include "primitives/colour/deviationtexture.h"
#include "render/glrestoringguards.h"
#include "render/glstateguards.h"
#include "render/scene/glscenelights.h"
#include "scene/cdrawoptions.h"
#include "subd/cage/csubdface.h"
#include "subd/scenesurface/zdsubdmesh.h"

namespace
{

constexpr float kPatchBrightening = 1.5f;

// Row j, column i of the grid is element j x width + i. Each quad strip runs along rows j and
// j + 1, the point of row j first at every column: the quads wind counter-clockwise about the
// grid's normal (v step x u step), so two-sided lighting lights the side turned to the viewer.
template <typename tSend>
void DrawGridQuadStrips(const cSubDMesh& grid, tSend send)
{
    const std::uint32_t columns = grid.GetWidth(), rows = grid.GetHeight();
    const std::vector<tVertex<float>>& points = grid.GetVertices();
    if (columns < 2 || rows < 2 || points.size() < std::size_t(columns) * rows)
        return;
    for (std::uint32_t j = 0; j + 1 < rows; ++j)
    {
        const tVertex<float>* lower = &points[std::size_t(j) * columns];
        const tVertex<float>* upper = lower + columns;
        glBegin(GL_QUAD_STRIP);
        for (std::uint32_t i = 0; i < columns; ++i)
        {
            send(lower[i]);
            send(upper[i]);
        }
        glEnd();
    }
}

// The shaded patch state both routines share, for the scope.
class cPatchState
{
public:
    explicit cPatchState(bool blend) : m_Blend(GL_BLEND, blend)
    {
        glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    }
    // The vertex-colour drawing selects back faces for culling, which stays off.
    void SelectBackFaces() { m_CullFace.Set(GL_BACK); }

private:
    // The lighting block keeps the colour-material tracking and the materials.
    cGLStandardLighting m_Lighting{kMeshLightDirection};
    cGLCullFaceModeState m_CullFace;
    cGLEnableState m_Cull{GL_CULL_FACE, false};
    // Which side is the front decides the side lit: the winding above holds for counter-clockwise.
    cGLFrontFaceState m_Front{GL_CCW};
    cGLEnableState m_Depth{GL_DEPTH_TEST, true};
    cGLEnableState m_Lit{GL_LIGHTING, true};
    cGLBlendFuncState m_Function{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    cGLEnableState m_Blend;
    cGLEnableState m_ColourMaterial{GL_COLOR_MATERIAL, true};
    cGLPolygonOffsetState m_OffsetValues{1.0f, 1.0f};
    cGLEnableState m_Offset{GL_POLYGON_OFFSET_FILL, true};
    cGLPolygonModeState m_Fill{GL_FRONT_AND_BACK, GL_FILL};
    cGLShadeModelState m_Shade{GL_SMOOTH};
};

} // namespace

const ZD_SubDMesh* GetFaceDisplayPatch(const cSubDFace& face)
{
    return dynamic_cast<const ZD_SubDMesh*>(face.m_displayData.get());
}

void DrawSubDPatchGL(const ZD_SubDMesh* patch, const cDrawOptions& options, float alpha)
{
    if (!patch)
        return;
    const bool transparent = options.IsTransparent();
    const cPatchState state(transparent);
    const ColorRGBA& front = *options.GetFrontColor();
    float colour[4] = {front.r, front.g, front.b, transparent ? alpha : front.a};
    ScaleColourClamped(colour, kPatchBrightening);
    glColor4fv(colour);
    DrawGridQuadStrips(patch->GetGridMesh(), [](const tVertex<float>& v) {
        glNormal3f(v.nx, v.ny, v.nz);
        glVertex3f(v.x, v.y, v.z);
    });
}

void DrawSubDPatchVertexColoursGL(const ZD_SubDMesh* patch, const cDrawOptions&)
{
    if (!patch)
        return;
    cPatchState state(false);
    state.SelectBackFaces();
    DrawGridQuadStrips(patch->GetGridMesh(), [](const tVertex<float>& v) {
        glNormal3f(v.nx, v.ny, v.nz);
        glColor3ub(v.red, v.green, v.blue);
        glVertex3f(v.x, v.y, v.z);
    });
}
