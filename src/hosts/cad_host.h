#pragma once
// The model engine as the program holds it: what owns the documents a run opens. The steps reach
// the engine only through its ports (reference_model.h, nearest_foot.h, reference_geometry.h,
// result_marks.h); this is what is left for the program itself.

#include <cstddef>

namespace verolin {

class CadHost {
 public:
  virtual ~CadHost() = default;

  // The documents the engine holds open, and closing every one of them (their handles then
  // fail): a program that runs again and again lets go of what its earlier runs left open.
  virtual std::size_t HeldDocumentCount() const { return 0; }
  virtual void ReleaseDocuments() {}
};

}  // namespace verolin
