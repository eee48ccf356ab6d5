/*
 * Saves and restores the engine's own data in an XCAF document as named-data attributes: per
 * element on the element's label, and for the whole model beneath one label under the main label.
 * Each writer and reader use the same keys, and each reader falls back to a default when a key is
 * absent, so documents that lack a key still load. Ids are not stored: reading hands out fresh ids
 * with model.NewId(), so the in-work axis system is carried by its position among the saved ones.
 */
#include "hosts/occt/engine_attributes.h"

#include <TDF_ChildIterator.hxx>
#include <TDataStd_NamedData.hxx>

#include "hosts/occt/utf8_text.h"

namespace verolin::occt {
namespace {

// Below the document's main label, beside XCAF's own tools (which use small tags).
constexpr int kEngineDataTag = 90;
// Child labels of the engine label: axis systems under 1, annotations under 2, each entry on its
// own child numbered 1, 2, 3... in the order written.
constexpr int kAxisSystemsTag = 1;
constexpr int kAnnotationsTag = 2;

using Data = Handle(TDataStd_NamedData);

// A null handle when the label holds no named data; callers check IsNull before reading.
Data DataOf(const TDF_Label& label) {
  Data data;
  label.FindAttribute(TDataStd_NamedData::GetID(), data);
  return data;
}

// A missing key gives the fallback, so a reader can pass a field's current value to leave it
// unchanged.
int Int(const Data& d, const char* key, int fallback) {
  return d->HasInteger(key) ? d->GetInteger(key) : fallback;
}
double Real(const Data& d, const char* key, double fallback) {
  return d->HasReal(key) ? d->GetReal(key) : fallback;
}
std::string Text(const Data& d, const char* key) {
  return d->HasString(key) ? ToUtf8(d->GetString(key)) : std::string();
}

// A point or vector is three reals keyed by suffix: the key "Origin" gives OriginX, OriginY and
// OriginZ.
void SetXyz(const Data& d, const std::string& key, const gp_XYZ& v) {
  d->SetReal(ToExtended(key + "X"), v.X());
  d->SetReal(ToExtended(key + "Y"), v.Y());
  d->SetReal(ToExtended(key + "Z"), v.Z());
}
gp_XYZ GetXyz(const Data& d, const std::string& key, const gp_XYZ& fallback) {
  return gp_XYZ(Real(d, (key + "X").c_str(), fallback.X()),
                Real(d, (key + "Y").c_str(), fallback.Y()),
                Real(d, (key + "Z").c_str(), fallback.Z()));
}

// No colour writes no keys, and GetColour takes a missing ColourR as no colour, so an absent
// colour survives a round trip.
void SetColour(const Data& d, const std::optional<Rgb>& colour) {
  if (!colour) return;
  d->SetInteger("ColourR", colour->r);
  d->SetInteger("ColourG", colour->g);
  d->SetInteger("ColourB", colour->b);
}
std::optional<Rgb> GetColour(const Data& d) {
  if (!d->HasInteger("ColourR")) return std::nullopt;
  return Rgb{Int(d, "ColourR", 0), Int(d, "ColourG", 0), Int(d, "ColourB", 0)};
}

}  // namespace

void WriteElementAttributes(const TDF_Label& label, const ElementRecord& element) {
  const Data d = TDataStd_NamedData::Set(label);
  d->SetInteger("Kind", static_cast<int>(element.kind));
  d->SetInteger("PointSymbol", element.pointSymbol);
  d->SetInteger("LineType", element.lineType);
  d->SetInteger("LineWidth", element.lineWidth);
  // Written only when set; the reader takes a missing key as false.
  if (element.earlierMark) d->SetInteger("EarlierMark", 1);
}

void ReadElementAttributes(const TDF_Label& label, ElementRecord& element) {
  const Data d = DataOf(label);
  if (d.IsNull()) return;
  const int kind = Int(d, "Kind", 0);
  // A number outside 0..kLastSavedElementKind leaves the kind the element already has; values with
  // no enumerator, such as 2 or 5, are kept as read.
  if (kind >= 0 && kind <= kLastSavedElementKind) {
    element.kind = static_cast<ElementKind>(kind);
  }
  element.pointSymbol = Int(d, "PointSymbol", element.pointSymbol);
  element.lineType = Int(d, "LineType", element.lineType);
  element.lineWidth = Int(d, "LineWidth", element.lineWidth);
  element.earlierMark = Int(d, "EarlierMark", 0) != 0;
}

void WriteModelAttributes(const Handle(TDocStd_Document) & doc, const Model& model) {
  const TDF_Label root = doc->Main().FindChild(kEngineDataTag, true);
  const Data top = TDataStd_NamedData::Set(root);
  top->SetString("AnnotationSet", ToExtended(model.annotationSetName));
  top->SetString("View", ToExtended(model.viewName));
  // 1-based position of the in-work axis system among those written, 0 when the in-work object is
  // none of them; if it is the third one visited, 3 is saved.
  int inWork = 0;

  const TDF_Label axes = root.FindChild(kAxisSystemsTag, true);
  int number = 0;
  for (const auto& [id, axis] : model.axisSystems) {
    ++number;
    if (id == model.inWorkObject) inWork = number;
    const Data d = TDataStd_NamedData::Set(axes.FindChild(number, true));
    d->SetString("Name", ToExtended(axis.name));
    SetXyz(d, "Origin", axis.origin);
    SetXyz(d, "XAxis", axis.xAxis);
    SetXyz(d, "YAxis", axis.yAxis);
    SetXyz(d, "ZAxis", axis.zAxis);
    d->SetInteger("Current", axis.current ? 1 : 0);
    d->SetInteger("OriginType", axis.originType);
    d->SetInteger("XAxisType", axis.xAxisType);
    d->SetInteger("YAxisType", axis.yAxisType);
    d->SetInteger("ZAxisType", axis.zAxisType);
  }
  top->SetInteger("InWorkAxisSystem", inWork);

  const TDF_Label notes = root.FindChild(kAnnotationsTag, true);
  number = 0;
  for (const auto& [id, note] : model.annotations) {
    const Data d = TDataStd_NamedData::Set(notes.FindChild(++number, true));
    d->SetString("Text", ToExtended(note.text));
    SetXyz(d, "Anchor", note.anchor.XYZ());
    d->SetReal("TextX", note.textX);
    d->SetReal("TextY", note.textY);
    d->SetInteger("Leaders", note.leaders);
    d->SetString("FontName", ToExtended(note.fontName));
    d->SetReal("FontSize", note.fontSize);
    SetColour(d, note.colour);
    d->SetInteger("InView", note.inView ? 1 : 0);
  }
}

bool ReadModelAttributes(const Handle(TDocStd_Document) & doc, Model& model) {
  TDF_Label root = doc->Main().FindChild(kEngineDataTag, false);
  // The engine label is looked up without being created, so a plain XCAF document returns false
  // with the model unchanged.
  if (root.IsNull()) return false;
  const Data top = DataOf(root);
  if (top.IsNull()) return false;
  model.annotationSetName = Text(top, "AnnotationSet");
  model.viewName = Text(top, "View");
  const int inWork = Int(top, "InWorkAxisSystem", 0);

  int number = 0;
  // Passing true creates the sub-label when it is missing, so a document without axis systems
  // reads as an empty list.
  for (TDF_ChildIterator it(root.FindChild(kAxisSystemsTag, true)); it.More(); it.Next()) {
    const Data d = DataOf(it.Value());
    if (d.IsNull()) continue;
    AxisSystemRecord axis;
    axis.name = Text(d, "Name");
    axis.origin = GetXyz(d, "Origin", axis.origin);
    axis.xAxis = GetXyz(d, "XAxis", axis.xAxis);
    axis.yAxis = GetXyz(d, "YAxis", axis.yAxis);
    axis.zAxis = GetXyz(d, "ZAxis", axis.zAxis);
    axis.current = Int(d, "Current", 0) != 0;
    // Absent types read as 1, not 0.
    axis.originType = Int(d, "OriginType", 1);
    axis.xAxisType = Int(d, "XAxisType", 1);
    axis.yAxisType = Int(d, "YAxisType", 1);
    axis.zAxisType = Int(d, "ZAxisType", 1);
    const std::uint64_t id = model.NewId();
    // The saved position is compared with the count of entries that held data, and the match gets
    // the id just assigned.
    if (++number == inWork) model.inWorkObject = id;
    NoteName(model, axis.name);
    model.axisSystems.emplace(id, axis);
  }

  for (TDF_ChildIterator it(root.FindChild(kAnnotationsTag, true)); it.More(); it.Next()) {
    const Data d = DataOf(it.Value());
    if (d.IsNull()) continue;
    AnnotationRecord note;
    note.text = Text(d, "Text");
    note.anchor = gp_Pnt(GetXyz(d, "Anchor", gp_XYZ(0, 0, 0)));
    note.textX = Real(d, "TextX", 0.0);
    note.textY = Real(d, "TextY", 0.0);
    note.leaders = Int(d, "Leaders", 0);
    note.fontName = Text(d, "FontName");
    note.fontSize = Real(d, "FontSize", 0.0);
    note.colour = GetColour(d);
    note.inView = Int(d, "InView", 0) != 0;
    model.annotations.emplace(model.NewId(), note);
  }
  return true;
}

}  // namespace verolin::occt
