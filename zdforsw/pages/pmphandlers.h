/*
 * Gives each page a separate COM object for the host to call back. Every class hands tZDComClass
 * its own type, its interface, its CLSID and a number, followed by the notification interface that
 * the page classes in pmppages.h leave out. The bodies add nothing, so all behaviour comes from
 * the template and these arguments. A class made by copying another must change all four of its
 * own arguments, and its number must be one that neither header uses yet.
 */
#pragma once
// The thirteen PropertyManager handler classes: the objects on which the host calls a page's
// notifications (IPropertyManagerPage2Handler9), one per page.

#include "platform/host/addins/ipropertymanagerpage2handler9.h"
#include "zdforsw/shell/tzdcomclass.h"

class CPMP3DSketchHandler : public tZDComClass<CPMP3DSketchHandler, IPMP3DSketchHandler, &CLSID_PMP3DSketchHandler, 153,
                                               IPropertyManagerPage2Handler9>
{
};

class CPMPAlignMeshHandler : public tZDComClass<CPMPAlignMeshHandler, IPMPAlignMeshHandler, &CLSID_PMPAlignMeshHandler,
                                                147, IPropertyManagerPage2Handler9>
{
};

class CPMPAlignToCADHandler : public tZDComClass<CPMPAlignToCADHandler, IPMPAlignToCADHandler,
                                                 &CLSID_PMPAlignToCADHandler, 158, IPropertyManagerPage2Handler9>
{
};

// The order of numbers is reversed for this pair: the handler has 112 and its page 113. For the
// others the handler's number is the page's plus one, such as 152 and 153 for the 3D sketch, so it
// cannot be worked out by that rule here.
class CPMPAutoSurfaceHandler : public tZDComClass<CPMPAutoSurfaceHandler, IPMPAutoSurfaceHandler,
                                                  &CLSID_PMPAutoSurfaceHandler, 112, IPropertyManagerPage2Handler9>
{
};

class CPMPBrushFitHandler : public tZDComClass<CPMPBrushFitHandler, IPMPBrushFitHandler, &CLSID_PMPBrushFitHandler, 155,
                                               IPropertyManagerPage2Handler9>
{
};

class CPMPCompareHandler : public tZDComClass<CPMPCompareHandler, IPMPCompareHandler, &CLSID_PMPCompareHandler, 141,
                                              IPropertyManagerPage2Handler9>
{
};

class CPMPCreate2DSketchHandler
    : public tZDComClass<CPMPCreate2DSketchHandler, IPMPCreate2DSketchHandler, &CLSID_PMPCreate2DSketchHandler, 151,
                         IPropertyManagerPage2Handler9>
{
};

class CPMPMeshSelectionHandler : public tZDComClass<CPMPMeshSelectionHandler, IPMPMeshSelectionHandler,
                                                    &CLSID_PMPMeshSelectionHandler, 145, IPropertyManagerPage2Handler9>
{
};

class CPMPPrimitivesHandler : public tZDComClass<CPMPPrimitivesHandler, IPMPPrimitivesHandler,
                                                 &CLSID_PMPPrimitivesHandler, 149, IPropertyManagerPage2Handler9>
{
};

// Its number follows the unroll page's 345 and lies far from the range of 112 to 158 that the
// other classes use.
class CPMPUnrollHandler : public tZDComClass<CPMPUnrollHandler, IPMPUnrollHandler, &CLSID_PMPUnrollHandler, 346,
                                             IPropertyManagerPage2Handler9>
{
};

class CPMPDecimateHandler : public tZDComClass<CPMPDecimateHandler, IPMPDecimateHandler, &CLSID_PMPDecimateHandler, 139,
                                               IPropertyManagerPage2Handler9>
{
};

class CPMPEditModelHandler : public tZDComClass<CPMPEditModelHandler, IPMPEditModelHandler, &CLSID_PMPEditModelHandler,
                                                137, IPropertyManagerPage2Handler9>
{
};

class CPMPFitSurfaceHandler : public tZDComClass<CPMPFitSurfaceHandler, IPMPFitSurfaceHandler,
                                                 &CLSID_PMPFitSurfaceHandler, 143, IPropertyManagerPage2Handler9>
{
};
