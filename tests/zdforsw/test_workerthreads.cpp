// Thread objects and the background deviation re-evaluation, with real threads: these tests also
// run under ThreadSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "fitting/evaluation/cpointevaluator.h"
#include "platform/win32/synch.h"
#include "scene/cmeshobject.h"
#include "scene/crcobject.h"
#include "tests/support/meshbuilders.h"
#include "zdforsw/application/cthreadbase.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/application/deviationreevaluation.h"

namespace
{

// A job that runs until its gate opens.
struct stGate
{
    std::atomic<bool> open{false};
    std::atomic<int> runs{0};
};

// The run is counted before the wait, so runs tells how many threads entered the job even while
// the gate is closed. The gate is never closed again by the job, so a later run on an open gate
// returns at once.
void WaitAtGate(void* parameter)
{
    auto* gate = static_cast<stGate*>(parameter);
    gate->runs.fetch_add(1);
    while (!gate->open.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Counts its deletions, so that a double delete or a leak shows.
class cCountedThread final : public cThreadBase
{
public:
    explicit cCountedThread(std::atomic<int>& deletions) : m_Deletions(deletions) {}
    ~cCountedThread() override
    {
        // Run is virtual and belongs to this class, so the thread has to be finished before this
        // part of the object is torn down; a wait in the base destructor would come too late.
        WaitForEnd();
        m_Deletions.fetch_add(1);
    }
    void Run() override {}

private:
    // Refers to a counter in the test, which must outlive every object that counts into it.
    std::atomic<int>& m_Deletions;
};

TEST(WorkerThread, WithoutAThreadItWaitsForNothingAndHasNoPriority)
{
    // The null parameter is harmless only because the worker is never started: the job would
    // dereference it.
    cWorkerThread worker(&WaitAtGate, nullptr);
    EXPECT_FALSE(worker.IsRunning());
    EXPECT_TRUE(worker.WaitFor(0));
    EXPECT_EQ(worker.GetPriority(), cThreadBase::kNoThreadPriority);
}

TEST(WorkerThread, RunsOneThreadAtATimeAndCanRunAgainAfterwards)
{
    stGate gate;
    cWorkerThread* worker = cWorkerThread::CreateAndStart(&WaitAtGate, &gate);
    ASSERT_TRUE(worker->HasThread());
    EXPECT_TRUE(worker->IsRunning()) << "running from the moment the start succeeded";
    EXPECT_EQ(worker->GetPriority(), 0);
    // The closed gate keeps the first thread alive here, so this start must be refused; the run
    // count of 1 further down confirms that no second thread entered the job.
    EXPECT_FALSE(worker->Start());
    // False means that the 20 ms ran out with the thread still running.
    EXPECT_FALSE(worker->WaitFor(20));
    gate.open = true;
    EXPECT_TRUE(worker->WaitFor(INFINITE));
    EXPECT_FALSE(worker->IsRunning());
    EXPECT_EQ(gate.runs.load(), 1);
    // The gate is still open, so this second run ends without help and brings the count to 2.
    EXPECT_TRUE(worker->Start());
    EXPECT_TRUE(worker->WaitFor(INFINITE));
    EXPECT_EQ(gate.runs.load(), 2);
    delete worker;
}

TEST(WorkerThread, DestructionWaitsForTheRunningJob)
{
    stGate gate;
    auto* worker = cWorkerThread::CreateAndStart(&WaitAtGate, &gate);
    // The delete below blocks this thread until the job ends, so another thread has to open the
    // gate.
    std::thread opener([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        gate.open = true;
    });
    delete worker;
    EXPECT_TRUE(gate.open.load());
    opener.join();
}

// Auto-delete set after the start races with a job that ends at once: whichever comes second
// deletes the object, exactly once.
TEST(WorkerThread, AutoDeleteSetAfterTheStartDeletesExactlyOnce)
{
    constexpr int kRounds = 200;
    std::atomic<int> deletions{0};
    for (int i = 0; i < kRounds; ++i)
    {
        auto* thread = new cCountedThread(deletions);
        ASSERT_TRUE(thread->Start());
        // Odd rounds give the job time to end before auto-delete is set, even rounds set it right
        // away, so both orders get their chance.
        if (i % 2)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        // The object may already be gone when this returns, so the pointer must not be used again.
        thread->SetAutoDelete(true);
    }
    // Waits for at least 2000 sleeps of 1 ms before giving up, and stops early once all 200
    // deletions are counted.
    for (int i = 0; i < 2000 && deletions.load() < kRounds; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The loop stops at the 200th deletion; this pause lets a surplus one still show in the count.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(deletions.load(), kRounds);
}

class DeviationReevaluationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mesh = new cMesh;
        meshtest::BuildBumpySphere(*mesh, 300, 600);
        delete object->SetData(mesh); // the object's own empty mesh goes
    }
    void TearDown() override { WaitForDeviationWorkers(); }

    cPointEvaluator* Evaluator()
    {
        // Null both when there is no such property and when the property under that name has
        // another type.
        return dynamic_cast<cPointEvaluator*>(object->GetProperty(cPointEvaluator::GetPropertyName()));
    }

    tSafePtr<cMeshObject> object{new cRCObject<cMeshObject>(2u)};
    cMesh* mesh = nullptr;
};

TEST_F(DeviationReevaluationTest, ANullObjectDoesNothing)
{
    StartDeviationReevaluation(theApp, nullptr);
    EXPECT_EQ(RunningDeviationWorkers(), 0);
}

TEST_F(DeviationReevaluationTest, AMeshWithoutEvaluatorGetsOneBuiltInTheBackground)
{
    StartDeviationReevaluation(theApp, object.Get());
    cPointEvaluator* evaluator = Evaluator();
    ASSERT_NE(evaluator, nullptr);
    // Checked before the wait: the evaluator is attached and given its colouring by the starting
    // call itself, and only its build is left to the worker.
    EXPECT_EQ(evaluator->GetColouring(), &theApp.m_ColourScheme);
    WaitForDeviationWorkers();
    ASSERT_TRUE(evaluator->IsReady());
    EXPECT_FALSE(evaluator->GetTree().IsStopRequested());
    EXPECT_NE(evaluator->FindClosest(tVector3f(0, 0, 12)).triangle, nullptr);
}

// Quick requests stop the running worker and wait for it; a sampler on another thread sees at
// most one worker on the evaluator at any time, and the last build is complete.
TEST_F(DeviationReevaluationTest, QuickRequestsNeverRunTwoWorkersOnOneEvaluator)
{
    std::atomic<bool> sampling{true};
    std::atomic<int> most{0};
    // Load and store are separate steps here, which is enough because only this thread writes the
    // maximum.
    std::thread sampler([&] {
        while (sampling.load())
            most = std::max(most.load(), static_cast<int>(RunningDeviationWorkers()));
    });
    for (int i = 0; i < 4; ++i)
        StartDeviationReevaluation(theApp, object.Get());
    // Sampling goes on until the last worker has ended, and the join comes before the maximum is
    // read.
    WaitForDeviationWorkers();
    sampling = false;
    sampler.join();
    cPointEvaluator* evaluator = Evaluator();
    ASSERT_NE(evaluator, nullptr);
    EXPECT_LE(most.load(), 1);
    EXPECT_TRUE(evaluator->IsReady());
    EXPECT_FALSE(evaluator->GetTree().IsStopRequested());
    EXPECT_NE(evaluator->FindClosest(tVector3f(0, 0, 12)).triangle, nullptr);
}

// The worker holds the object: letting it go during an evaluation frees nothing under the worker.
TEST_F(DeviationReevaluationTest, TheObjectMayGoWhileItsWorkerRuns)
{
    StartDeviationReevaluation(theApp, object.Get());
    object = nullptr;
    WaitForDeviationWorkers();
    EXPECT_EQ(RunningDeviationWorkers(), 0);
}

TEST_F(DeviationReevaluationTest, AForeignPropertyUnderTheEvaluatorsNameIsLeftAlone)
{
    struct cForeign : IAttachedProperty
    {
        using IAttachedProperty::IAttachedProperty;
    };
    auto* foreign = new cRCObject<cForeign>(cPointEvaluator::GetPropertyName(), object.Get());
    foreign->AddRef();
    object->AddProperty(foreign, true);
    // From here the object's property list keeps it alive; the pointer serves below only for
    // comparison.
    foreign->Release();
    StartDeviationReevaluation(theApp, object.Get());
    EXPECT_EQ(object->GetProperty(cPointEvaluator::GetPropertyName()), foreign);
    EXPECT_EQ(RunningDeviationWorkers(), 0);
}

} // namespace
