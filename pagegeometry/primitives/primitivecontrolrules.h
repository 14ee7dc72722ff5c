#pragma once
// The primitive kinds of the Extract Primitives page and which of the page's controls each kind
// shows: a kind without a fitted result shows only the primitive buttons (and, for the symmetry
// plane, its fine adjustment, whose controls belong to the kind whatever the fit gave); a result
// shows the creation options and Create, its constraint box where a constraint means something
// (planes, cylinders, cones) and the folder option for the shapes built from several features.

#include <cstdint>

enum PrimitiveKind : std::int32_t
{
    PrimitiveNone = 0,
    PrimitivePlane = 1,
    PrimitiveCylinder = 2,
    PrimitiveCone = 3,
    PrimitiveSphere = 4,
    PrimitiveSymmetryPlane = 5,
};

struct stPrimitiveControlStates
{
    bool constrain = false;          // "Constrain" and its selection box
    bool coincidentWithAxis = false; // "Coincident with the axis"
    bool groupInFolder = false;      // "Group in a folder"
    bool creation = false;           // the creation caption, its three options and "Create"
    bool solidEnabled = true;        // "Solid": never for a plane result
    bool fineAdjustment = false;     // the symmetry plane's ten adjustment controls
    bool selectionTools = true;      // "Mesh Selection" expanded with a selection tool acting
};

// fitted: the kind's fit ran and the page holds its result; resultIsPlane: that result is a plane
// (also a symmetry plane). Kinds outside 0 to 5 show nothing but the selection tools.
stPrimitiveControlStates PrimitiveControlStates(std::int32_t kind, bool fitted, bool resultIsPlane);
