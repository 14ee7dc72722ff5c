// Stand-ins for page operations built on another branch; removed when the branches are merged.
#include "zdforsw/pages/cpmpeditmodelpage.h"

bool CPMPEditModelPage::SnapSelectionToMesh() { return false; }

bool CPMPEditModelPage::SnapMarkedPointsToMesh(bool) { return false; }

void CPMPEditModelPage::AlignSelection(long, long) {}
