#pragma once
// The elements of a model by local id. An id is a slot number and the slot's generation, so a
// look-up is an index and a comparison, the slots of deleted elements are reused (runs create
// and delete construction elements by the thousand), and the id of a deleted element never finds
// the element that took its slot.

#include <cstdint>
#include <deque>
#include <memory>
#include <stdexcept>
#include <vector>

#include "hosts/occt/element_record.h"

namespace verolin::occt {

class ElementTable {
 public:
  static constexpr int kSlotBits = 20;  // up to 1,048,576 elements at a time
  static constexpr int kGenerationBits = 20;

  ElementRecord* Find(std::uint64_t id) {
    Slot* slot = SlotOf(id);
    return slot == nullptr ? nullptr : slot->record.get();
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

  // A fresh default element; returns its id (never 0). Throws std::length_error when the table
  // is full.
  std::uint64_t Insert() {
    std::size_t index = 0;
    if (free_.size() > kReuseAfter) {
      // The oldest free slot first, so that a slot is reused as seldom as possible.
      index = free_.front();
      free_.pop_front();
    } else {
      if (slots_.size() >= kMaxSlots) throw std::length_error("too many elements");
      index = slots_.size();
      slots_.emplace_back();
    }
    Slot& slot = slots_[index];
    if (!slot.record) slot.record = std::make_unique<ElementRecord>();
    slot.live = true;
    ++count_;
    return (static_cast<std::uint64_t>(slot.generation) << kSlotBits) | index;
  }

  void erase(std::uint64_t id) {
    Slot* slot = SlotOf(id);
    if (slot == nullptr) return;
    *slot->record = ElementRecord{};
    slot->live = false;
    slot->generation = slot->generation % kMaxGeneration + 1;
    free_.push_back(static_cast<std::size_t>(id & kSlotMask));
    --count_;
  }

  std::size_t size() const { return count_; }

 private:
  static constexpr std::uint64_t kSlotMask = (std::uint64_t{1} << kSlotBits) - 1;
  static constexpr std::size_t kMaxSlots = std::size_t{1} << kSlotBits;
  static constexpr std::uint32_t kMaxGeneration = (std::uint32_t{1} << kGenerationBits) - 1;
  // Free slots wait for a few others before reuse, spreading the generations over them.
  static constexpr std::size_t kReuseAfter = 16;

  struct Slot {
    std::unique_ptr<ElementRecord> record;  // kept while free, to be reused
    std::uint32_t generation = 1;           // never 0, so no id is 0
    bool live = false;
  };

  Slot* SlotOf(std::uint64_t id) {
    const std::uint64_t index = id & kSlotMask;
    if (index >= slots_.size()) return nullptr;
    Slot& slot = slots_[static_cast<std::size_t>(index)];
    if (!slot.live || slot.generation != (id >> kSlotBits)) return nullptr;
    return &slot;
  }

  std::vector<Slot> slots_;
  std::deque<std::size_t> free_;
  std::size_t count_ = 0;
};

}  // namespace verolin::occt
