#pragma once
// A search running on a worker thread for the search window: the progress it reports is
// kept here for the window to show (it looks every 50 ms, so a fast search does not flood
// it), and the search's messages and questions are put to the user on the window's thread
// (through Prompts()) while the search waits for the answer.
#include <atomic>
#include <cstdint>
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

 private:
  mutable std::mutex mutex_;
  View view_;
  std::atomic<bool> abandoned_{false};
};

}  // namespace tarven
