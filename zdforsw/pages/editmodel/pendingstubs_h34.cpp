// Stand-in until the snapping onto the scan joins this branch.
#include "zdforsw/pages/cpmpeditmodelpage.h"

void CPMPEditModelPage::SnapToMesh(ST_CSubDSurface*) {}
