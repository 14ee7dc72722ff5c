#pragma once
// The seam through which a view draws the host's own model: the geometry side implements it and
// installs it on the application (cSldWorks::SetModelDisplay). Without one the views show only the
// background and what the add-ins draw.
#include <array>
#include <optional>

class cModelDoc;

class iModelDisplay
{
public:
    virtual ~iModelDisplay() = default;
    // Draws the bodies the document shows into the current OpenGL frame, whose model-view maps
    // model points (metres) to the view; the OpenGL state is left as it was found.
    virtual void Draw(cModelDoc& document) = 0;
    // Draws what lies on the surfaces the document shows (sketches, axes, points, reference
    // planes) into the same frame, after the add-ins have drawn theirs (their scans among them),
    // so that it is tested against all of it.
    virtual void DrawOnSurfaces(cModelDoc& document) = 0;
    // The box (min x, y, z, max x, y, z, metres) of what the document shows; nothing when it
    // shows nothing.
    virtual std::optional<std::array<double, 6>> Box(cModelDoc& document) = 0;
};
