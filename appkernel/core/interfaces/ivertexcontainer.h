#pragma once
// Storage of the vertex records of a point set: stable record addresses, indexed access, growth
// and a built-in cursor. Owners delete it through this interface.

#include <cstdint>

#include "appkernel/core/records/tvertex.h"

class cArrayVertexContainer;

class IVertexContainer
{
public:
    virtual ~IVertexContainer() = default;

    // Address of record i; i must lie below the capacity (asserted, not tested in release builds).
    virtual const tVertex<float>* GetVertex(unsigned i) const = 0;
    virtual tVertex<float>* GetVertex(unsigned i) = 0;
    virtual unsigned GetCount() const = 0;
    // Room for n records; the count is kept (cut to n when above it). n = 0 frees everything.
    virtual bool Reserve(unsigned n) = 0;
    // Appends a copy at index count; the new record, or null (container unchanged) without memory.
    virtual tVertex<float>* AddVertex(const tVertex<float>& v) = 0;
    // Count minus one; the record stays as it is.
    virtual void RemoveLast() = 0;
    // Record count - 1, or null when empty.
    virtual tVertex<float>* GetLast() = 0;
    virtual void Clear() = 0;
    virtual bool ReserveCapacity() = 0;
    // Reserve(n), then count = n.
    virtual bool Resize(unsigned n) = 0;
    // All or nothing: false leaves the container empty.
    virtual bool CopyFrom(const cArrayVertexContainer& other) = 0;
    // Takes the other's chunks; it ends empty, its record addresses now belong here.
    virtual void TakeFrom(cArrayVertexContainer& other) = 0;
    // A new, empty container of the same class, owned by the caller.
    virtual IVertexContainer* CreateEmpty() const = 0;

    // The one built-in cursor: begin; while not at end: use current; next. Deleted records are
    // visited too. Only one loop at a time may use it.
    virtual tVertex<float>* IterBegin() = 0;
    virtual bool IterAtEnd() const = 0;
    virtual void IterNext() = 0;
    virtual const tVertex<float>* IterCurrent() const = 0;
    virtual tVertex<float>* IterCurrent() = 0;
};
