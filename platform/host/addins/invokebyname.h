#pragma once
// Calls a method of an add-in's dispatch interface by its name, as the host calls command
// callbacks, enable callbacks and file-open handlers: the name is looked up with GetIDsOfNames
// (without regard to case) and invoked as a method with the arguments in declaration order.
#include "platform/com/dispatch.h"

#include <string>
#include <vector>

// DISP_E_UNKNOWNNAME when the add-in has no such method. The arguments stay the caller's;
// result (optional) receives the method's result.
HRESULT InvokeByName(IDispatch* target, const std::wstring& name, const std::vector<VARIANT>& arguments,
                     VARIANT* result);
