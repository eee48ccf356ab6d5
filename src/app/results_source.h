#pragma once
// The results view's ResultsSource made from the engines: result models through the model engine,
// result workbooks through the workbook engine.

#include "hosts/cad_host.h"
#include "view/results_source.h"

namespace verolin {

// `cad`: the run's CAD host, whose open documents give the scene of a run that has just ended
// (only the model engine holds documents the view can show), or null. It must outlive the source.
ResultsSource ResultsSourceOf(CadHost* cad);

// The model engine's error number of a model that gives no scene, as the view tells it.
SceneFailure SceneFailureOf(long code);

}  // namespace verolin
