/*
 * Draws a frame's axes in two passes, first the coloured lines in world space, then the letters in
 * window pixels at the projected points just past the line tips.
 */
#include "render/overlay/axistripod.h"

#include "render/glstateguards.h"
#include "render/overlay/windowglyphs.h"
#include "render/scene/glshapes.h"
#include "render/view/czdwtransformation.h"

void DrawAxisTripodGL(const tMatrix34d& frame, const cZDWTransformation& view, std::int32_t pixels, float lineWidth)
{
    const double length = view.PixelsToWorldLength(pixels);
    const tVector3d origin = frame.GetTranslation();
    const tVector3d axes[3] = {frame.GetAxisX(), frame.GetAxisY(), frame.GetAxisZ()};
    const std::uint8_t colours[3][3] = {{250, 0, 0}, {0, 250, 0}, {0, 0, 250}};
    for (int i = 0; i < 3; ++i)
        DrawLineGL(origin, origin + axes[i] * length, colours[i][0], colours[i][1], colours[i][2], lineWidth);
    // The lines above need the world transform, so the switch to window pixels follows them; this
    // guard is destroyed last, after the overlay has ended.
    const cGLTransformAttribState keepTransform;
    BeginWindowOverlayGL();
    void (*const glyphs[3])(POINT, double, COLORREF, float) = {DrawGlyphXGL, DrawGlyphYGL, DrawGlyphZGL};
    for (int i = 0; i < 3; ++i)
    {
        std::int32_t x = 0, y = 0;
        // With pixels = 100 and an axis lying flat across the view, the letter lands about 108
        // pixels from the origin.
        view.WorldToScreen(origin + axes[i] * (1.08 * length), x, y);
        glyphs[i](POINT{x, y}, 10.0, RGB(colours[i][0], colours[i][1], colours[i][2]), 3.0f);
    }
    EndWindowOverlayGL();
}
