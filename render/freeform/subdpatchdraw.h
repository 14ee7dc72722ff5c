#pragma once
// The face patches of a freeform surface as the freeform editing page draws them: each face's
// display grid shaded in the front colour (brightened by half, see-through at an alpha when the
// options are transparent) or in its points' own colours. A grid is drawn as one quad strip per
// pair of rows; one with fewer than two rows or columns draws nothing. The polygon offset pushes
// the patches behind the edge curves drawn over them. Each routine leaves the GL state as it
// found it.
class cDrawOptions;
class cSubDFace;
class ZD_SubDMesh;

// The face's display patch, or null when it has none (or one of another kind).
const ZD_SubDMesh* GetFaceDisplayPatch(const cSubDFace& face);

// Nothing for a null patch.
void DrawSubDPatchGL(const ZD_SubDMesh* patch, const cDrawOptions& options, float alpha);
// Nothing for a null patch; the options are not used.
void DrawSubDPatchVertexColoursGL(const ZD_SubDMesh* patch, const cDrawOptions& options);
