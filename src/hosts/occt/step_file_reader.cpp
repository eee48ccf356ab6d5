/*
 * Converts a STEP file into the engine's Model through an XCAF document, with the model exchange
 * lock held for the whole read. The file is parsed, refused if any entity failed its check or if
 * its lengths fail CheckStepLengths, then transferred into the document and turned into the Model.
 * The document is closed on success, on an OCCT exception and on any other exception.
 */
#include "hosts/occt/step_file_reader.h"

#include <IFSelect_ReturnStatus.hxx>
#include <Interface_Check.hxx>
#include <Interface_CheckIterator.hxx>
#include <Interface_InterfaceModel.hxx>
#include <STEPCAFControl_Reader.hxx>
#include <Standard_Failure.hxx>
#include <StepRepr_NextAssemblyUsageOccurrence.hxx>
#include <XSControl_WorkSession.hxx>

#include <unordered_set>

#include "hosts/occt/engine_error.h"
#include "hosts/occt/model_exchange_lock.h"
#include "hosts/occt/step_exchange_settings.h"
#include "hosts/occt/step_length_check.h"
#include "hosts/occt/step_member_styles.h"
#include "hosts/occt/xcaf_application.h"
#include "hosts/occt/xcaf_to_model.h"

namespace verolin::occt {
namespace {

// Instance names the reader makes from the ids of occurrences that have neither name nor
// description, minus any name that some occurrence really bears.
std::unordered_set<std::string> PlaceholderInstanceNames(STEPCAFControl_Reader& reader) {
  // An occurrence adds its description when that is non-empty, else its name when non-empty, else
  // its id.
  std::unordered_set<std::string> ids, names;
  const Handle(Interface_InterfaceModel) model = reader.ChangeReader().WS()->Model();
  // No parsed model gives an empty set.
  if (model.IsNull()) return ids;
  for (int i = 1; i <= model->NbEntities(); ++i) {
    const auto nauo = Handle(StepRepr_NextAssemblyUsageOccurrence)::DownCast(model->Value(i));
    if (nauo.IsNull()) continue;
    if (nauo->HasDescription() && !nauo->Description().IsNull() &&
        nauo->Description()->UsefullLength() > 0) {
      names.insert(nauo->Description()->ToCString());
    } else if (!nauo->Name().IsNull() && nauo->Name()->UsefullLength() > 0) {
      names.insert(nauo->Name()->ToCString());
    } else if (!nauo->Id().IsNull()) {
      ids.insert(nauo->Id()->ToCString());
    }
  }
  // Erasing after the loop makes the result independent of entity order: an unnamed occurrence
  // with id "NAUO5" and another occurrence named "NAUO5" leave "NAUO5" out, whichever comes first.
  for (const std::string& name : names) ids.erase(name);
  return ids;
}

}  // namespace

void ConvertStepFile(const std::string& path, Model& model) {
  const std::string quoted = "\"" + path + "\"";
  model.path = path;
  // Held until return, across the settings and the transfer, because part of the reader's setup is
  // process-wide.
  const auto lock = LockModelExchange();
  Handle(TDocStd_Document) doc = NewEngineDocument();
  try {
    STEPCAFControl_Reader reader;
    SetUpStepReader(reader);
    // ReadFile only parses; every status other than IFSelect_RetDone is refused before the
    // transfer.
    if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) {
      Fail("The file " + quoted + " is not a readable STEP model", kErrorNotAModel);
    }
    // Entities that could not be parsed leave null references behind, on which the transfer
    // crashes; such a file is refused before it.
    int damaged = 0;
    // Each entity whose check failed counts once; a single failed entity is enough to refuse the
    // file.
    Interface_CheckIterator checks = reader.ChangeReader().WS()->ModelCheckList(false);
    for (checks.Start(); checks.More(); checks.Next()) {
      if (checks.Value()->HasFailed()) ++damaged;
    }
    if (damaged > 0) {
      Fail("The STEP model " + quoted + " is damaged: " + std::to_string(damaged) +
               " of its entities cannot be read",
           kErrorNotAModel);
    }
    // Runs on the parsed entities, before the transfer turns them into shapes.
    CheckStepLengths(reader.ChangeReader().WS()->Model(), path);
    if (!reader.Transfer(doc)) {
      Fail("The STEP model " + quoted + " holds no shape that could be read", kErrorNotAModel);
    }
    // The reader's parsed model is still alive here, so the placeholder names come from the same
    // entities that were just transferred.
    ModelFromXcaf(doc, PlaceholderInstanceNames(reader), NamesOfReadItems(reader), model);
  } catch (const Standard_Failure& e) {
    CloseEngineDocument(doc);
    Fail("Reading the STEP model " + quoted + " failed: " + e.GetMessageString(), kErrorNotAModel);
  } catch (...) {
    CloseEngineDocument(doc);
    throw;
  }
  // Each of the three ways out closes the document exactly once.
  CloseEngineDocument(doc);
}

}  // namespace verolin::occt
