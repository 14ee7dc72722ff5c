#pragma once

struct cMeshTriangle;

// Walk over the triangles of a mesh or of a triangulated grid.
class ITriIterator
{
public:
    virtual ~ITriIterator() = default;
    virtual unsigned GetCount() const = 0;
    virtual bool HasTriangles() const = 0;
    virtual void Reset() = 0;
    virtual bool IsDone() const = 0;
    virtual void Next() = 0;
    virtual const cMeshTriangle* GetCurrent() const = 0;
    virtual cMeshTriangle* GetCurrent() = 0;
};
