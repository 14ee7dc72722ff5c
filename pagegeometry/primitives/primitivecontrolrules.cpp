/*
 * Maps a primitive kind and its fit state to control flags by numeric ranges, so renumbering the
 * kinds changes which controls appear.
 */
#include "pagegeometry/primitives/primitivecontrolrules.h"

stPrimitiveControlStates PrimitiveControlStates(std::int32_t kind, bool fitted, bool resultIsPlane)
{
    stPrimitiveControlStates states;
    const bool known = kind >= PrimitivePlane && kind <= PrimitiveSymmetryPlane;
    const bool result = known && fitted;
    states.constrain = result && kind >= PrimitivePlane && kind <= PrimitiveCone;
    states.coincidentWithAxis = result && (kind == PrimitiveCylinder || kind == PrimitiveCone);
    // A fitted cone (3) passes both this range and the one for constrain; a sphere (4) passes only
    // this one.
    states.groupInFolder = result && kind >= PrimitiveCylinder && kind <= PrimitiveSphere;
    states.creation = result;
    states.solidEnabled = !resultIsPlane;
    states.fineAdjustment = kind == PrimitiveSymmetryPlane;
    states.selectionTools = kind == PrimitiveNone;
    return states;
}
