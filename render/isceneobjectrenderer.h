#pragma once
// The drawer of one scene object, bound to it before it draws.
#include <cstdint>

class ISceneObject;

// What the caller of ISceneObjectRenderer::Draw asks for.
struct stObjectDrawParams
{
    // A point is drawn only when its normal faces this direction; (0, 0, 0) means no facing test
    // and no lighting.
    float viewDirection[3] = {0.0f, 0.0f, 0.0f};
    // Keep the solid pass in the mesh's display list.
    std::uint8_t useDisplayList = 0;
    // Above 1, only every step-th vertex (by index) is a candidate of the points pass.
    std::uint32_t pointStep = 1;
    std::uint8_t selectedPointsOnly = 0;
    std::uint8_t useHardwareRenderer = 0;
};

class ISceneObjectRenderer
{
public:
    virtual ~ISceneObjectRenderer() = default;
    // Draws the bound object within about timeLimit milliseconds; completed says whether all of
    // it was drawn. Answers the elapsed milliseconds of a pass that ran out of time (or of the last
    // timed pass), else 0.
    virtual std::uint32_t Draw(const stObjectDrawParams* params, std::uint32_t timeLimit, bool* completed) = 0;
    // Binds the renderer to the object; false when the object holds nothing it can draw.
    virtual bool Attach(ISceneObject* object) = 0;
};
