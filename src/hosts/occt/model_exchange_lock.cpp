/*
 * Locks one function-local static mutex shared by every caller process-wide.
 */
#include "hosts/occt/model_exchange_lock.h"

namespace verolin::occt {

std::unique_lock<std::mutex> LockModelExchange() {
  static std::mutex exchange;
  return std::unique_lock<std::mutex>(exchange);
}

}  // namespace verolin::occt
