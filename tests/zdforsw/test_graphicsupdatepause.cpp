// The pause of the active view's drawing that the pages hold while they build several things in
// the host.
#include "tests/zdforsw/addintest.h"

#include <stdexcept>

#include "platform/host/views/imodelview.h"
#include "zdforsw/pages/graphicsupdatepause.h"

namespace
{
class GraphicsUpdatePauseTest : public cPartDocumentTest
{
protected:
    // An absent view leaves the flag at VARIANT_FALSE and reads as not updating, so the
    // ASSERT_TRUE that opens the test also proves that the part has an active view.
    bool Updating() const
    {
        CComPtr<IDispatch> viewObject;
        m_Part->get_ActiveView(&viewObject);
        CComQIPtr<IModelView> view(viewObject);
        VARIANT_BOOL on = VARIANT_FALSE;
        if (view)
            view->get_EnableGraphicsUpdate(&on);
        return on != VARIANT_FALSE;
    }
    std::size_t Switches(bool on) const
    {
        return m_App->Log().Count(on ? L"IModelView::EnableGraphicsUpdate(true)"
                                     : L"IModelView::EnableGraphicsUpdate(false)");
    }
};

TEST_F(GraphicsUpdatePauseTest, TheViewStopsDrawingForTheWorkAndDrawsAgainHoweverTheWorkEnds)
{
    ASSERT_TRUE(Updating());
    const std::size_t offBefore = Switches(false), onBefore = Switches(true);
    {
        const cGraphicsUpdatePause pause(m_Part);
        EXPECT_FALSE(Updating());
    }
    EXPECT_TRUE(Updating());
    // The throw leaves the scope while the pause is alive, so it is the pause's destructor, run by
    // stack unwinding, that has to turn drawing on again.
    const auto failingWork = [this] {
        const cGraphicsUpdatePause pause(m_Part);
        throw std::runtime_error("the host refused");
    };
    EXPECT_THROW(failingWork(), std::runtime_error);
    EXPECT_TRUE(Updating());
    // Differences from the first counts, since the log may already hold switches: the plain scope
    // and the throwing one each add one off and one on, hence 2 and 2.
    EXPECT_EQ(Switches(false) - offBefore, 2u);
    EXPECT_EQ(Switches(true) - onBefore, 2u);

    // Without a document there is no view to pause.
    {
        const cGraphicsUpdatePause pause(nullptr);
    }
    EXPECT_EQ(Switches(false) - offBefore, 2u);
    EXPECT_EQ(Switches(true) - onBefore, 2u);
}
} // namespace
