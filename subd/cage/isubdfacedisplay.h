#pragma once
// The display tessellation of one cage face, made by the surface's display factory and owned by
// the face. Only its destruction is common to every kind of display.

class ISubDFaceDisplay
{
public:
    virtual ~ISubDFaceDisplay() = default;
};
