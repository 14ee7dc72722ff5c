#pragma once
// Draws a mesh scene object with OpenGL 1.x calls, as a sequence of passes chosen by the object's
// draw options: solid (flat or smooth, from the mesh's display list or in immediate mode under a
// time budget), points, wire-frame, boundaries and the bounding box. The views derive their mesh
// drawer from it and bind one to each object they draw (Attach) before drawing through it.
#include <chrono>
#include <cstdint>

#include "appkernel/core/mesh/cmesh.h"
#include "render/isceneobjectrenderer.h"
#include "scene/cdrawoptions.h"

class cMeshGLRenderer : public ISceneObjectRenderer
{
public:
    // Meshes of this many triangles or more are never put into a display list.
    static constexpr std::uint32_t kDisplayListTriangleLimit = 3000000;
    // The immediate solid pass looks at the clock every this many triangles.
    static constexpr std::uint32_t kTimeCheckInterval = 1024;

    cMeshGLRenderer() = default;
    ~cMeshGLRenderer() override = default;

    // Runs the passes; answers the result of the last pass that ran (0 for a mesh without vertices).
    std::uint32_t Draw(const stObjectDrawParams* params, std::uint32_t timeLimit, bool* completed) override;
    // Binds the object, its draw options and its mesh; false when it holds no mesh.
    bool Attach(ISceneObject* object) override;

    // Every point is drawn; the answer is the elapsed milliseconds when they exceeded the limit
    // (completed then false), else 0.
    virtual std::uint32_t DrawPoints(std::uint32_t timeLimit, bool* completed);
    virtual std::uint32_t DrawSolid(std::uint32_t timeLimit, bool* completed);
    virtual std::uint32_t DrawBoundaries(std::uint32_t timeLimit, bool* completed);
    virtual std::uint32_t DrawWireframe(std::uint32_t timeLimit, bool* completed);
    // The immediate solid passes without time check or display list; answers the elapsed ms.
    virtual std::uint32_t DrawSolidImmediate(std::uint32_t timeLimit, bool* completed);

protected:
    using tClock = std::chrono::steady_clock;
    static std::uint32_t ElapsedMilliseconds(tClock::time_point start);

    // One solid pass over the unselected or the selected triangles. With a deadline check it
    // stops (answering false) once the limit is exceeded at a check; sawSelected, when given,
    // learns whether a selected triangle was met.
    bool DrawTrianglePass(bool selectedPass, bool timed, tClock::time_point start, std::uint32_t timeLimit,
                          bool* sawSelected);

    cDrawOptions* m_pDrawOptions = nullptr;
    const stObjectDrawParams* m_pParams = nullptr;
    ISceneObject* m_pObject = nullptr;
    cMesh* m_pMesh = nullptr;
};

// The twelve edges of the box in the colour, unlit.
void DrawBoxGL(const tAlignedBBox<float>& box, float red, float green, float blue);
