#pragma once
// Reference counting of the scene-object family. IRCObject is the interface every member is
// deleted through; cNULLRCObject is the do-nothing form for objects whose owner deletes them
// (scene objects, streams, attached properties unless wrapped in cRCObject).

class IRCObject
{
public:
    virtual ~IRCObject() = default;
    virtual void AddRef() = 0;
    virtual void Release() = 0;
};

// Virtual base, so that a class with several bases of the family holds one IRCObject.
class cNULLRCObject : public virtual IRCObject
{
public:
    ~cNULLRCObject() override = default;
    void AddRef() override {}
    void Release() override {}
};
