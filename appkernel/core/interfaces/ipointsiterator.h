#pragma once

template <typename T>
struct tVertex;

// Walk over the points of any point set; deleted records are skipped by the implementations.
class IPointsIterator
{
public:
    virtual ~IPointsIterator() = default;
    virtual unsigned GetCount() const = 0;
    virtual bool HasPoints() const = 0;
    virtual void First() = 0;
    virtual bool AtEnd() const = 0;
    virtual void Next() = 0;
    virtual const tVertex<float>* Current() const = 0;
    virtual tVertex<float>* Current() = 0;
    // The current point mapped by the iterator's transformation.
    virtual double* GetPosition(double out[3]) const = 0;
};
