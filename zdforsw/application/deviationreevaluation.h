#pragma once
// Background re-evaluation of a mesh's deviation data after its visible or selected part changed:
// the running evaluation on the mesh's point evaluator is stopped, the evaluator is claimed once it
// is idle, and a worker thread rebuilds its search tree.
//
// One worker at a time per evaluator: the UI thread claims the evaluator (ready 1 -> 0 as one
// atomic exchange) and clears its stop request before the worker starts, so a second request never
// finds it ready while a worker is on it. The worker holds counted references on the mesh object
// and the evaluator, so removing the object during an evaluation frees nothing under it.

#include <cstdint>

class CZDForSWApp;
class cMeshObject;
class cPointEvaluator;

// On the UI thread. Nothing for a null object; blocks until a running evaluation has honoured the
// stop request. Nothing either when the object carries a foreign "PointEvaluator" property.
void StartDeviationReevaluation(CZDForSWApp& app, cMeshObject* object);

// On the UI thread: stops the evaluator's background build or deviation worker, blocks until it
// has ended and claims the idle tree (ready 1 -> 0); the caller gives it back with SwapFlag(true).
void ClaimIdleEvaluator(cPointEvaluator& evaluator);

// The deviation workers inside their evaluation, over all meshes.
std::int32_t RunningDeviationWorkers();
// On the UI thread: blocks until every deviation worker's thread has ended (module unload, tests).
void WaitForDeviationWorkers();
