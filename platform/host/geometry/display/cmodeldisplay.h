#pragma once
// The host's own drawing of a document in its views, with OpenGL's fixed pipeline into the frame
// the view set up, in two passes around the add-ins' main drawing: the bodies, then what lies on
// surfaces. A part shows its bodies shaded under a headlight with their edges as dark
// lines, the temporary bodies add-ins show in it (in their colours), its 2D and 3D sketches
// (segments as lines, points as dots, in the sketch colour; the open sketch too), its reference
// planes as translucent squares with a border, its axes as lines and its points as markers; what
// is selected is drawn in the selection colour. Hidden and suppressed features, hidden bodies and
// the template's standard planes (hidden in a new part) are not drawn. An assembly shows each
// shown component's part at the component's placement, a selected component in the selection
// colour.
#include "platform/host/views/imodeldisplay.h"

class cModelDisplay final : public iModelDisplay
{
public:
    void Draw(cModelDoc& document) override;
    void DrawOnSurfaces(cModelDoc& document) override;
    std::optional<std::array<double, 6>> Box(cModelDoc& document) override;
};
