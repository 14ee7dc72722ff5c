#pragma once
// The last-in first-out stack of triangle pointers the selection traversals share: a chunked
// array whose entries never move while it grows, so large regions cost no reallocation copies.

#include "appkernel/core/containers/tarray.h"

struct cMeshTriangle;

class cTriangleStack
{
public:
    // False when memory runs out; the triangle is then not pushed.
    bool Push(cMeshTriangle* t) { return m_Items.Add(t) != nullptr; }
    cMeshTriangle* Pop() { return m_Items.Pop(); }
    bool IsEmpty() const { return m_Items.IsEmpty(); }

private:
    tArray<cMeshTriangle*> m_Items;
};
