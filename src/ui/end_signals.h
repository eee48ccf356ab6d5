#pragma once
// SIGTERM and SIGHUP end the desktop program as a confirmed cancel ends a run: the run under way
// stops at its next cancel point without a question (its rows saved, its log ended), then the
// program ends. A second signal ends the program at once.

#include <QObject>
#include <functional>

#include "run/app_state.h"

class QSocketNotifier;

namespace verolin {

class EndSignals : public QObject {
  Q_OBJECT

 public:
  // The handler only confirms `cancelRequest` (atomic stores) and writes to a pipe; `onEnd` is then
  // called on this object's thread. One instance at a time.
  EndSignals(CancelRequest& cancelRequest, std::function<void()> onEnd, QObject* parent = nullptr);
  ~EndSignals() override;
  EndSignals(const EndSignals&) = delete;
  EndSignals& operator=(const EndSignals&) = delete;

 private:
  void Received();

  std::function<void()> onEnd_;
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace verolin
