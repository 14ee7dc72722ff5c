#pragma once
// The view object: one per model view of a document, created by the document controller. It
// anchors the add-in's drawing and picking inside one host view.

#include "zdforsw/shell/tzdcomclass.h"

class CDocView : public tZDComClass<CDocView, IDocView, &CLSID_DocView, 107>
{
};
