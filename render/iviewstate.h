#pragma once
// A saved copy of a renderer's view that can be applied again; the caller owns it.
class IViewState
{
public:
    virtual ~IViewState() = default;
    virtual void Apply() = 0;
};
