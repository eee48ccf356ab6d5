#pragma once
// The elements of a model by local id. Ids are handed out in increasing order and never reused,
// so the id of a deleted element never finds another one. A look-up is two indexings: id ->
// record slot -> record; the records of deleted elements are reused, since runs create and
// delete construction elements by the thousand.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

#include "hosts/occt/element_record.h"

namespace verolin::occt {

class ElementTable {
 public:
  ElementRecord* Find(std::uint64_t id) {
    if (id >= slotOf_.size() || slotOf_[static_cast<std::size_t>(id)] == 0) return nullptr;
    return records_[slotOf_[static_cast<std::size_t>(id)] - 1].get();
  }
  const ElementRecord* Find(std::uint64_t id) const {
    return const_cast<ElementTable*>(this)->Find(id);
  }
  ElementRecord& at(std::uint64_t id) {
    ElementRecord* e = Find(id);
    if (e == nullptr) throw std::out_of_range("no element with this id");
    return *e;
  }
  const ElementRecord& at(std::uint64_t id) const {
    return const_cast<ElementTable*>(this)->at(id);
  }

  // A fresh default element under `id`, which must be new.
  ElementRecord& Insert(std::uint64_t id) {
    if (id >= slotOf_.size()) {
      slotOf_.resize(std::max<std::size_t>(static_cast<std::size_t>(id) + 1, 2 * slotOf_.size()),
                     0);
    }
    std::uint32_t slot = 0;
    if (!freeSlots_.empty()) {
      slot = freeSlots_.back();
      freeSlots_.pop_back();
    } else {
      slot = static_cast<std::uint32_t>(records_.size());
      records_.push_back(std::make_unique<ElementRecord>());
    }
    slotOf_[static_cast<std::size_t>(id)] = slot + 1;
    ++count_;
    return *records_[slot];
  }

  void erase(std::uint64_t id) {
    if (Find(id) == nullptr) return;
    const std::uint32_t slot = slotOf_[static_cast<std::size_t>(id)] - 1;
    records_[slot]->Reset();
    freeSlots_.push_back(slot);
    slotOf_[static_cast<std::size_t>(id)] = 0;
    --count_;
  }

  std::size_t size() const { return count_; }

  // Calls visit(id, record) for every element, in id order.
  template <class Visit>
  void ForEach(Visit visit) const {
    for (std::size_t id = 0; id < slotOf_.size(); ++id) {
      if (slotOf_[id] != 0) visit(static_cast<std::uint64_t>(id), *records_[slotOf_[id] - 1]);
    }
  }

 private:
  std::vector<std::uint32_t> slotOf_;  // by id: record slot + 1, 0 = no element
  std::vector<std::unique_ptr<ElementRecord>> records_;
  std::vector<std::uint32_t> freeSlots_;
  std::size_t count_ = 0;
};

}  // namespace verolin::occt
