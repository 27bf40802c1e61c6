/*
 * Each progress report updates the shared View under the mutex and bumps its version (and
 * foundVersion for the list), so the window can poll Snapshot and see what changed. Messages and
 * questions go through OnApplicationThread, which blocks the worker until the application thread
 * answers or the run is abandoned.
 */
#include "search/windows/search_run.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <chrono>
#include <future>
#include <memory>

namespace tarven {

namespace {

// Runs `ask` on the application's thread and waits for its answer; `fallback` when the
// run is abandoned first.
template <typename T, typename F>
T OnApplicationThread(F ask, T fallback, const std::atomic<bool>& abandoned) {
  // Checked first, so an abandoned run posts nothing at all.
  if (abandoned) return fallback;
  QCoreApplication* app = QCoreApplication::instance();
  // On the application thread itself, posting and waiting would deadlock, because the queued call
  // could not run while this thread waits; the call is therefore made directly.
  if (!app || QThread::currentThread() == app->thread()) return ask();
  // The promise is shared with the queued call, which may still run after this function has
  // returned the fallback.
  auto promise = std::make_shared<std::promise<T>>();
  std::future<T> answer = promise->get_future();
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [promise, ask] { promise->set_value(ask()); }, Qt::QueuedConnection);
  // Polling every 50 ms lets Abandon end the wait; the queued call itself is not withdrawn.
  while (answer.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready)
    if (abandoned) return fallback;
  return answer.get();
}

}  // namespace

SearchRun::View SearchRun::Snapshot() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return view_;
}

void SearchRun::SetEventsCaption(const std::string& text) {
  std::lock_guard<std::mutex> lock(mutex_);
  view_.eventsCaption = text;
  ++view_.version;
}

void SearchRun::SetDateCaption(const std::string& text) {
  std::lock_guard<std::mutex> lock(mutex_);
  searchDate_ = text;
  // While a question about an event holds the caption, the day is only stored and shown again
  // afterwards.
  if (holdingDate_) return;
  view_.dateCaption = text;
  ++view_.version;
}

void SearchRun::SetCurrentStar(const std::string& text) {
  std::lock_guard<std::mutex> lock(mutex_);
  view_.currentStar = text;
  ++view_.version;
}

void SearchRun::SetCurrentFile(const std::string& text) {
  std::lock_guard<std::mutex> lock(mutex_);
  view_.currentFile = text;
  ++view_.version;
}

void SearchRun::ClearFound() {
  std::lock_guard<std::mutex> lock(mutex_);
  view_.found.clear();
  // foundVersion changes only with the list, so the window can rebuild it only when needed;
  // version covers every field.
  ++view_.foundVersion;
  ++view_.version;
}

void SearchRun::AddFound(const std::string& line) {
  std::lock_guard<std::mutex> lock(mutex_);
  view_.found.push_back(line);
  ++view_.foundVersion;
  ++view_.version;
}

void SearchRun::ShowProgressBar(bool shown) {
  std::lock_guard<std::mutex> lock(mutex_);
  view_.barShown = shown;
  ++view_.version;
}

void SearchRun::SetProgressRange(int min, int max) {
  std::lock_guard<std::mutex> lock(mutex_);
  view_.barMin = min;
  view_.barMax = max;
  ++view_.version;
}

void SearchRun::SetProgressValue(int value) {
  std::lock_guard<std::mutex> lock(mutex_);
  view_.barValue = value;
  ++view_.version;
}

void SearchRun::Message(const std::string& text, Icon icon) {
  OnApplicationThread<bool>(
      [show = beforeAsking_, text, icon] {
        // The function is read when the call runs on the application thread, so a show cleared
        // meanwhile is skipped.
        if (*show) (*show)();
        Prompts().Message(text, "", icon);
        return true;
      },
      false, abandoned_);
}

Answer SearchRun::Question(const std::string& text, Icon icon, Buttons buttons, Answer defaultAnswer) {
  return OnApplicationThread<Answer>(
      [show = beforeAsking_, text, icon, buttons, defaultAnswer] {
        if (*show) (*show)();
        return Prompts().Question(text, "", icon, buttons, defaultAnswer);
      },
      Answer::No, abandoned_);
}

Answer SearchRun::QuestionAboutEvent(const std::string& dateText, const std::string& text, Icon icon, Buttons buttons,
                                     Answer defaultAnswer) {
  {
    // The lock is held only to set the caption; it is released while the question waits, so
    // snapshots are not blocked.
    std::lock_guard<std::mutex> lock(mutex_);
    holdingDate_ = true;
    view_.dateCaption = dateText;
    ++view_.version;
  }
  const Answer answer = Question(text, icon, buttons, defaultAnswer);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    holdingDate_ = false;
    // Restores the last day the search reported, including any reported during the question.
    view_.dateCaption = searchDate_;
    ++view_.version;
  }
  return answer;
}

}  // namespace tarven
