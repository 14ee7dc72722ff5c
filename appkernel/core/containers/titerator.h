#pragma once
// Iteration over the items of a container in its own order.

template <typename TItem, typename TOut = TItem>
class tIterator
{
public:
    virtual ~tIterator() = default;

    virtual void First() = 0;
    virtual bool IsDone() const = 0;
    virtual void Next() = 0;
    // Copies the current item into out.
    virtual void CurrentItem(TOut& out) const = 0;
};
