/*
 * Joins two bases in each page class: tZDComClass supplies the COM identity from the class, its
 * interface, its CLSID and a number, and IZDPage supplies the page in the host. No notification
 * interface is passed to the template here; the host's calls go to the matching class in
 * pmphandlers.h. The numbers must stay distinct across both headers.
 */
#pragma once
// The thirteen PropertyManager page classes. Each is a COM class of the module and a page (IZDPage);
// their pages and controls are built by the pages themselves. The unroll page is registered but
// never created.

#include "zdforsw/pages/izdpage.h"
#include "zdforsw/shell/tzdcomclass.h"

class CPMP3DSketchPage : public tZDComClass<CPMP3DSketchPage, IPMP3DSketchPage, &CLSID_PMP3DSketchPage, 152>,
                         public IZDPage
{
};

class CPMPAlignMeshPage : public tZDComClass<CPMPAlignMeshPage, IPMPAlignMeshPage, &CLSID_PMPAlignMeshPage, 146>,
                          public IZDPage
{
};

class CPMPAlignToCADPage : public tZDComClass<CPMPAlignToCADPage, IPMPAlignToCADPage, &CLSID_PMPAlignToCADPage, 157>,
                           public IZDPage
{
};

// Here the page's number, 113, is one above its handler's and not one below as in the other pairs.
class CPMPAutoSurfacePage
    : public tZDComClass<CPMPAutoSurfacePage, IPMPAutoSurfacePage, &CLSID_PMPAutoSurfacePage, 113>,
      public IZDPage
{
};

class CPMPBrushFitPage : public tZDComClass<CPMPBrushFitPage, IPMPBrushFitPage, &CLSID_PMPBrushFitPage, 154>,
                         public IZDPage
{
};

class CPMPComparePage : public tZDComClass<CPMPComparePage, IPMPComparePage, &CLSID_PMPComparePage, 140>, public IZDPage
{
};

class CPMPCreate2DSketchPage
    : public tZDComClass<CPMPCreate2DSketchPage, IPMPCreate2DSketchPage, &CLSID_PMPCreate2DSketchPage, 150>,
      public IZDPage
{
};

class CPMPMeshSelectionPage
    : public tZDComClass<CPMPMeshSelectionPage, IPMPMeshSelectionPage, &CLSID_PMPMeshSelectionPage, 144>,
      public IZDPage
{
};

class CPMPPrimitivesPage : public tZDComClass<CPMPPrimitivesPage, IPMPPrimitivesPage, &CLSID_PMPPrimitivesPage, 148>,
                           public IZDPage
{
};

// The unrolling offered to the user is done by CPMPDecimatePage::UnrollMesh, in a group of the
// Mesh Tools page.
class CPMPUnrollPage : public tZDComClass<CPMPUnrollPage, IPMPUnrollPage, &CLSID_PMPUnrollPage, 345>, public IZDPage
{
};

// One class serves decimation, noise reduction, unrolling and scaling; ShowInMode gives its page
// the title of the mode in use.
class CPMPDecimatePage : public tZDComClass<CPMPDecimatePage, IPMPDecimatePage, &CLSID_PMPDecimatePage, 138>,
                         public IZDPage
{
};

class CPMPEditModelPage : public tZDComClass<CPMPEditModelPage, IPMPEditModelPage, &CLSID_PMPEditModelPage, 136>,
                          public IZDPage
{
};

class CPMPFitSurfacePage : public tZDComClass<CPMPFitSurfacePage, IPMPFitSurfacePage, &CLSID_PMPFitSurfacePage, 142>,
                           public IZDPage
{
};
