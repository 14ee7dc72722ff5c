#pragma once
// Storage of the triangle records of a mesh: stable record addresses, indexed access and growth.
// Owners delete it through this interface.

#include "appkernel/core/mesh/cmeshtriangle.h"

class cArrayTriangleContainer;

class ITriangleContainer
{
public:
    virtual ~ITriangleContainer() = default;

    // Address of record i; i must lie below the capacity (asserted, not tested in release builds).
    virtual const cMeshTriangle* GetTriangle(unsigned i) const = 0;
    virtual cMeshTriangle* GetTriangle(unsigned i) = 0;
    // Record count - 1, or null when empty.
    virtual cMeshTriangle* GetLast() = 0;
    virtual unsigned GetCount() const = 0;
    // Room for n records; the count is kept (cut to n when above it). n = 0 frees everything.
    virtual bool Reserve(unsigned n) = 0;
    // Appends a copy of every field at index count; the new record, or null without memory.
    virtual cMeshTriangle* AddTriangle(const cMeshTriangle& t) = 0;
    virtual void RemoveLast() = 0;
    virtual void Clear() = 0;
    virtual bool ReserveCapacity() = 0;
    // Reserve(n), then count = n.
    virtual bool Resize(unsigned n) = 0;
    // All or nothing: false leaves the container empty.
    virtual bool CopyFrom(const cArrayTriangleContainer& other) = 0;
    // Takes the other's chunks; it ends empty, its record addresses now belong here.
    virtual void TakeFrom(cArrayTriangleContainer& other) = 0;
};
