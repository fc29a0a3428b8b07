// A test's way to act at the moment a worker's call to the window's front
// end is queued but not yet served.
#pragma once

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <functional>
#include <utility>

namespace qm::test {

// Runs a step on the window's thread just before the front end's first
// wake-up (its queued call asking that thread to serve the workers) is
// delivered: by then a worker's call is queued and has not been served.
class BeforeFirstWakeUp final : public QObject {
 public:
  explicit BeforeFirstWakeUp(std::function<void()> step) : step_(std::move(step)) {
    qApp->installEventFilter(this);
  }
  ~BeforeFirstWakeUp() override { qApp->removeEventFilter(this); }
  bool ran() const { return ran_; }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!ran_ && event->type() == QEvent::MetaCall &&
        qstrcmp(watched->metaObject()->className(), "qm::FrontEndReceiver") == 0) {
      ran_ = true;
      step_();
    }
    return false;
  }

 private:
  std::function<void()> step_;
  bool ran_ = false;
};

}  // namespace qm::test
