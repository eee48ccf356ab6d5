#pragma once
// The result scene as OCCT presentations: shaded, see-through reference shapes; points, lines
// and notes batched by look, so that thousands of marks stay a handful of objects.

#include <AIS_InteractiveContext.hxx>

#include "view/result_scene.h"

namespace verolin {

// Displays the scene in the context (without redrawing any view); the notes only when asked
// for (the window draws them itself).
void DisplayScene(const Handle(AIS_InteractiveContext) & context, const ResultScene& scene,
                  bool withNotes = true);

// Displays the reference shapes and the axis system, without the marks.
void DisplayShapes(const Handle(AIS_InteractiveContext) & context, const ResultScene& scene);

// The points, lines and (when asked for) notes as one object, to display or replace.
Handle(AIS_InteractiveObject) MakeMarks(const ResultScene& scene, bool withNotes);

// The marker drawn around a highlighted point.
Handle(AIS_InteractiveObject) MakeHighlight(const gp_Pnt& at);

}  // namespace verolin
