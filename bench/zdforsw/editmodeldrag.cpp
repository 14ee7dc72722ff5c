// One drag step of the Edit Model page on grid cages of about 1 k and 10 k faces: the move of the
// selection and the cage rebuild it costs, without pinned points (two control points dragged) and
// with them (one surface point dragged, held on the limit surface by the five correction passes).
// The interactive budget of a step is about 30 ms.
#include <benchmark/benchmark.h>

#include "appkernel/core/system/processorcount.h"
#include "platform/atl/atlcom.h"
#include "subd/scenesurface/zdsubdsurface.h"
#include "tests/subd/cagebuilders.h"
#include "zdforsw/pages/editmodel/cpmpeditmodelpage.h"

namespace
{

constexpr std::uint32_t kSurfaceLayer = ST_ISubDElement::StateSecondSelection;

struct stDragPage
{
    CComObject<CPMPEditModelPage>* page = nullptr;
    std::vector<cSubDVertex*> grid;

    explicit stDragPage(int side)
    {
        CComObject<CPMPEditModelPage>::CreateInstance(&page);
        page->AddRef();
        page->SetFreeformObject(std::make_unique<ZD_SubDSurfaceObject>());
        grid = BuildGrid(*page->GetSurface(), side, side);
        page->GetSurface()->Update(ProcessorCount, true, true, true);
    }
    ~stDragPage() { page->Release(); }
    stDragPage(const stDragPage&) = delete;
    stDragPage& operator=(const stDragPage&) = delete;
};

void BM_DragStep(benchmark::State& state)
{
    const int side = int(state.range(0));
    const bool pinned = state.range(1) != 0;
    stDragPage drag(side);
    // An inner point near the middle, and for the free drag a second one beside it.
    const int middle = (side / 2) * (side + 1) + side / 2;
    drag.grid[std::size_t(middle)]->SetState(kSurfaceLayer);
    if (!pinned)
        drag.grid[std::size_t(middle + 1)]->SetState(kSurfaceLayer);
    float sign = 1.0f;
    for (auto _ : state)
    {
        drag.page->SelectionDrag().MoveSelection(tVector3f(0.01f * sign, 0.0f, 0.005f), 0, 0, false);
        sign = -sign;
    }
    state.counters["faces"] = double(drag.page->GetSurface()->GetFaces().GetCount());
}
BENCHMARK(BM_DragStep)
    ->ArgNames({"side", "pinned"})
    ->Args({32, 0})
    ->Args({32, 1})
    ->Args({100, 0})
    ->Args({100, 1})
    ->Unit(benchmark::kMillisecond);

} // namespace
