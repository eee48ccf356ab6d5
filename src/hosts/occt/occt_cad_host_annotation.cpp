// The annotation set: user surfaces, text annotations, leaders, fonts and the view.

#include "hosts/occt/compute_element.h"
#include "hosts/occt/engine_error.h"
#include "hosts/occt/occt_cad_host.h"

namespace verolin::occt {
namespace {

// Characters of a UTF-8 text (the unit of font ranges).
int CharacterCount(const std::string& text) {
  // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), which gives one count per
  // character. For example, "aé" is three bytes and counts as 2.
  int n = 0;
  for (unsigned char c : text) n += (c & 0xC0) != 0x80 ? 1 : 0;
  return n;
}

// start 0 and length 0 mean the whole text; a range must lie inside the text. The engine keeps
// one font per annotation, so any valid range sets the font of the whole text.
void CheckRange(const AnnotationRecord& note, int start, int length) {
  if (start == 0 && length == 0) return;
  // With a text of three characters, start 1 and length 2 end at 3 and pass, while start 2 and
  // length 2 end at 4 and fail.
  if (start < 0 || length < 0 || start + length > CharacterCount(note.text)) {
    Fail("The range " + std::to_string(start) + "+" + std::to_string(length) +
             " lies outside the text",
         kErrorBadArgument);
  }
}

}  // namespace

// Annotations live in a per-model map apart from the elements; a failure here covers both an
// unknown document and an unknown local id.
OcctCadHost::AnnotationRef OcctCadHost::Annotation(std::uint64_t id) const {
  const Located at = Locate(id);
  if (at.model != nullptr) {
    const auto it = at.model->annotations.find(at.local);
    if (it != at.model->annotations.end()) return {at.model, at.local, &it->second};
  }
  Fail("The annotation does not exist (closed or never made)", kErrorBadObject);
}

UserSurfaceHandle OcctCadHost::Generate(UserSurfacesHandle surfaces, ReferenceHandle point) {
  Model& model = FixedObject(surfaces.id, kUserSurfacesObject, "user surface collection");
  const ElementRef ref = Element(point.id);
  // The point must come from the same document as the collection, because only its local id is
  // stored in that document's map.
  if (ref.model != &model) Fail("The element belongs to another document", kErrorBadObject);
  const ElementRecord& e = ComputedElement(model, ref.local);
  if (e.geometry.type != GeometryType::kPoint) {
    Fail("A user surface is generated on a point; " + e.name + " is not one", kErrorBadArgument);
  }
  const std::uint64_t local = model.NewId();
  // The user surface records the point's position as computed now, together with its local id. The
  // annotations made on it take both values.
  model.userSurfaces.emplace(local, UserSurfaceRecord{e.geometry.point, ref.local});
  return UserSurfaceHandle{Compose(model.serial, local)};
}

AnnotationFactoryHandle OcctCadHost::AnnotationFactoryOf(AnnotationSetHandle set) {
  const Model& model = FixedObject(set.id, kAnnotationSetObject, "annotation set");
  // The factory is a fixed object of the same document, so it needs no record.
  return AnnotationFactoryHandle{Compose(model.serial, kAnnotationFactoryObject)};
}

AnnotationHandle OcctCadHost::CreateTextAnnotation(AnnotationFactoryHandle factory,
                                                   UserSurfaceHandle surface, double x, double y,
                                                   double /*z*/, bool leader) {
  Model& model = FixedObject(factory.id, kAnnotationFactoryObject, "annotation factory");
  const Located at = Locate(surface.id);
  // A surface from another document is never looked up in this model's map, because its local id
  // could match an unrelated entry there.
  const auto it = at.model == &model ? model.userSurfaces.find(at.local) : model.userSurfaces.end();
  if (it == model.userSurfaces.end()) {
    Fail("The user surface does not exist (closed or never made)", kErrorBadObject);
  }
  AnnotationRecord note;
  note.anchor = it->second.anchor;
  note.anchorElement = it->second.anchorElement;
  // The view looks along -Z: its coordinates are the model's X and Y.
  note.textX = x;
  note.textY = y;
  // The leader flag gives the annotation a count of 0 or 1 leaders; that count is what LeaderAt
  // and RemoveLeader check against. The z argument is ignored.
  note.leaders = leader ? 1 : 0;
  const std::uint64_t local = model.NewId();
  model.annotations.emplace(local, note);
  return AnnotationHandle{Compose(model.serial, local)};
}

TextHandle OcctCadHost::TextOf(AnnotationHandle annotation) {
  // Text, 2D-text and leaders handles all share the annotation's id; these calls only check that
  // the annotation still exists.
  Annotation(annotation.id);
  return TextHandle{annotation.id};
}

void OcctCadHost::SetTextString(TextHandle text, const std::string& value) {
  Annotation(text.id).annotation->text = value;
}

Text2DHandle OcctCadHost::Text2DOf(AnnotationHandle annotation) {
  Annotation(annotation.id);
  return Text2DHandle{annotation.id};
}

LeadersHandle OcctCadHost::LeadersOf(Text2DHandle text) {
  Annotation(text.id);
  return LeadersHandle{text.id};
}

LeaderHandle OcctCadHost::LeaderAt(LeadersHandle leaders, int number) {
  const AnnotationRef ref = Annotation(leaders.id);
  if (number < 1 || number > ref.annotation->leaders) {
    Fail("The annotation has no leader number " + std::to_string(number), kErrorBadArgument);
  }
  const std::uint64_t local = ref.model->NewId();
  // Each call makes a new leader record, even for a number already asked for. The record keeps the
  // annotation's local id and the number, and GetLeaderPoint checks both again later.
  ref.model->leaders.emplace(local, LeaderRecord{ref.local, number});
  return LeaderHandle{Compose(ref.model->serial, local)};
}

std::pair<double, double> OcctCadHost::GetLeaderPoint(LeaderHandle leader, int number) {
  const Located at = Locate(leader.id);
  const LeaderRecord* record = nullptr;
  if (at.model != nullptr) {
    const auto it = at.model->leaders.find(at.local);
    if (it != at.model->leaders.end()) record = &it->second;
  }
  if (record == nullptr) Fail("The leader does not exist (closed or never made)", kErrorBadObject);
  // The annotation is looked up again, so a leader of a document that has been closed fails here.
  const AnnotationRef ref = Annotation(Compose(at.model->serial, record->annotation));
  // Removal only lowers a count, so a leader is treated as removed once its number exceeds that
  // count. For example, with two leaders, removing one makes the handle for leader 2 fail here.
  if (record->number > ref.annotation->leaders) {
    Fail("The leader has been removed", kErrorBadObject);
  }
  // Point 1 is where the leader meets the geometry, point 2 where it meets the text.
  if (number == 1) return {ref.annotation->anchor.X(), ref.annotation->anchor.Y()};
  if (number == 2) return {ref.annotation->textX, ref.annotation->textY};
  Fail("A leader has points 1 and 2; there is no point " + std::to_string(number),
       kErrorBadArgument);
}

void OcctCadHost::MoveAnnotation(Text2DHandle text, double x, double y) {
  // Only the text position moves. The anchor stays where it is, so a leader's point 2 follows the
  // move and point 1 does not.
  AnnotationRecord& note = *Annotation(text.id).annotation;
  note.textX = x;
  note.textY = y;
}

void OcctCadHost::RemoveLeader(LeadersHandle leaders, int number) {
  AnnotationRecord& note = *Annotation(leaders.id).annotation;
  if (number < 1 || number > note.leaders) {
    Fail("The annotation has no leader number " + std::to_string(number), kErrorBadArgument);
  }
  // No leader record is removed; only the count drops, which the number check in GetLeaderPoint
  // then reflects.
  --note.leaders;
}

void OcctCadHost::SetFontName(TextHandle text, int start, int length, const std::string& name) {
  AnnotationRecord& note = *Annotation(text.id).annotation;
  CheckRange(note, start, length);
  // The range is checked before the value, so a bad range fails even when the name is valid.
  if (name.empty()) Fail("A font name must not be empty", kErrorBadArgument);
  note.fontName = name;
}

void OcctCadHost::SetFontSize(TextHandle text, int start, int length, double size) {
  AnnotationRecord& note = *Annotation(text.id).annotation;
  CheckRange(note, start, length);
  // Written as a negation so that NaN fails along with zero and negative sizes.
  if (!(size > 0.0)) Fail("A font size must be above 0", kErrorBadArgument);
  note.fontSize = size;
}

void OcctCadHost::TransferToView(AnnotationHandle annotation, ViewHandle view) {
  const AnnotationRef ref = Annotation(annotation.id);
  const Model& model = FixedObject(view.id, kViewObject, "view");
  // The view only has to belong to the same document; the transfer just sets the flag.
  if (&model != ref.model) Fail("The view belongs to another document", kErrorBadObject);
  ref.annotation->inView = true;
}

}  // namespace verolin::occt
