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

// Counts the front end's wake-ups as they are delivered on the window's
// thread, so that a test can wait until one posted after a given moment has
// been served instead of waiting for a while.
class WakeUpCounter final : public QObject {
 public:
  WakeUpCounter() { qApp->installEventFilter(this); }
  ~WakeUpCounter() override { qApp->removeEventFilter(this); }
  int count() const { return count_; }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MetaCall &&
        qstrcmp(watched->metaObject()->className(), "qm::FrontEndReceiver") == 0) {
      ++count_;
    }
    return false;
  }

 private:
  int count_ = 0;
};

}  // namespace qm::test
