#pragma once
// The one object of a class for the whole process, built on first use (thread-safe, as every
// function-local static) and destroyed at process exit.

template <typename T>
class tSimpleSingleton
{
public:
    static T& GetInstance()
    {
        static T instance;
        return instance;
    }
};
