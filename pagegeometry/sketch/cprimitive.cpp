/*
 * Supplies the default constructor, leaving members to their in-class initialisers.
 */
#include "pagegeometry/sketch/cprimitive.h"

cPrimitive::cPrimitive() = default;
