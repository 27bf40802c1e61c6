#pragma once
// A search running on a worker thread for the search window: the progress it reports is
// kept here for the window to show (it looks every 50 ms, so a fast search does not flood
// it), and the search's messages and questions are put to the user on the window's thread
// (through Prompts()) while the search waits for the answer.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "search/asteroid_event.h"

namespace tarven {

class SearchRun : public SearchProgress {
 public:
  // What the window shows.
  struct View {
    std::string eventsCaption, dateCaption, currentStar, currentFile;
    std::vector<std::string> found;
    bool barShown = false;
    int barMin = 0, barMax = 0, barValue = 0;
    uint64_t version = 0;       // changes with every report
    uint64_t foundVersion = 0;  // changes with the list
  };
  View Snapshot() const;

  // No one waits for answers any more (the window goes): a message or question still to
  // come is not shown, and one waiting is given up (a question then answers No).
  void Abandon() { abandoned_ = true; }
  // `show` is called on the window's thread just before a message or question is put, so
  // that the window shows what the search reported up to then (the date of the event asked
  // about). Set and cleared on the window's thread (cleared when the window goes).
  void SetBeforeAsking(std::function<void()> show) { *beforeAsking_ = std::move(show); }

  void SetEventsCaption(const std::string& text) override;
  void SetDateCaption(const std::string& text) override;
  void SetCurrentStar(const std::string& text) override;
  void SetCurrentFile(const std::string& text) override;
  void ClearFound() override;
  void AddFound(const std::string& line) override;
  void ShowProgressBar(bool shown) override;
  void SetProgressRange(int min, int max) override;
  void SetProgressValue(int value) override;
  void Message(const std::string& text, Icon icon) override;
  Answer Question(const std::string& text, Icon icon, Buttons buttons, Answer defaultAnswer) override;
  Answer QuestionAboutEvent(const std::string& dateText, const std::string& text, Icon icon, Buttons buttons,
                            Answer defaultAnswer) override;

 private:
  mutable std::mutex mutex_;
  View view_;
  // While a question about an event is asked the date caption holds its date; the day the
  // search reports meanwhile is kept for after it.
  bool holdingDate_ = false;
  std::string searchDate_;
  std::atomic<bool> abandoned_{false};
  // Shared with the questions on their way to the window's thread.
  std::shared_ptr<std::function<void()>> beforeAsking_ = std::make_shared<std::function<void()>>();
};

}  // namespace tarven
