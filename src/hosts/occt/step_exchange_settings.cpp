/*
 * Turns on colours, names and layers for OCCT's STEP reader and writer, and sets the process-wide
 * Interface_Static values for units, schema and vertex mode that go with them.
 */
#include "hosts/occt/step_exchange_settings.h"

#include <Interface_Static.hxx>
#include <StepData_StepModel.hxx>
#include <XSControl_WorkSession.hxx>

namespace verolin::occt {

void SetUpStepReader(STEPCAFControl_Reader& reader) {
  reader.SetColorMode(true);
  reader.SetNameMode(true);
  reader.SetLayerMode(true);
  // Process-wide, so the next reader in any thread sees it too; this is why the exchange lock must
  // be held.
  Interface_Static::SetCVal("xstep.cascade.unit", "MM");
  Interface_Static::SetIVal("read.stepcaf.subshapes.name", 1);
}

void SetUpStepWriter(STEPCAFControl_Writer& writer, const std::string& stepUnit) {
  writer.SetColorMode(true);
  writer.SetNameMode(true);
  writer.SetLayerMode(true);
  // Millimetres per unit: the model's, and the file's (the header alone does not convert).
  writer.ChangeWriter().Model()->SetLocalLengthUnit(1.0);
  // "INCH" gives 25.4 mm per written unit; every other value, "MM" included, gives 1.0.
  writer.ChangeWriter().Model()->SetWriteLengthUnit(stepUnit == "INCH" ? 25.4 : 1.0);
  Interface_Static::SetCVal("write.step.schema", "AP214IS");
  Interface_Static::SetCVal("write.step.unit", stepUnit.c_str());
  Interface_Static::SetIVal("write.step.vertex.mode", 0);
}

}  // namespace verolin::occt
