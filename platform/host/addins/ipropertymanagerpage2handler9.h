#pragma once
// The interface a PropertyManager page's handler object answers: the host calls the page's
// notifications on it. Its notifications are declared with the page framework that handles them.
#include "platform/com/dispatch.h"

struct IPropertyManagerPage2Handler9 : IDispatch
{
};
ZYLDOR_DECLARE_IID(IPropertyManagerPage2Handler9, "46BB87B4-AFF4-4E3F-B77E-B459356F660C");

namespace SWPublished
{
using ::IPropertyManagerPage2Handler9;
} // namespace SWPublished
