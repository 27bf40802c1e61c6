#pragma once
// The one seam through which every message box, question, file dialog and text prompt
// of the program passes. Windows call Prompts(); the application installs the Qt
// implementation at start-up, tests install a ScriptedPrompts that records every call
// and answers from a script, so no person is needed.
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarven {

enum class Icon { None, Information, Warning, Error, Question };
enum class Buttons { OK, OKCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class Answer { None, OK, Cancel, Yes, No, Abort, Retry, Ignore };

const char* AnswerName(Answer a);

// A common file dialog. `filter` uses the form "Text files (*.txt)|*.txt|All files|*.*"
// (description and pattern pairs separated by "|"); `filterIndex` counts from 1.
struct FileRequest {
  enum class Kind { Open, Save, Folder };
  Kind kind = Kind::Open;
  std::string title;
  std::string filter;
  int filterIndex = 1;
  std::string initialPath;       // folder or full file name
  bool mustExist = false;        // the chosen file must exist (open dialogs)
  bool pathMustExist = true;     // the chosen folder must exist
  bool confirmOverwrite = false; // ask before replacing an existing file (save dialogs)
  std::string defaultSuffix;     // added when the chosen name has no extension, e.g. "bmp"
};

struct FileChoice {
  std::string path;
  int filterIndex = 1;
};

// The extension the filter `filterIndex` (from 1) names for a file written under it:
// "Pth" for "Path file (*.Pth)|*.Pth"; "" for a pattern without one ("*.*", "PRDEVENT.*").
// Of several patterns ("*.ast; *.str") the first counts.
std::string FilterExtension(std::string_view filter, int filterIndex);
// A file name chosen in a save dialog, as it is written: a name without an extension gets
// that of the chosen filter (or the request's defaultSuffix), so the program's own open
// dialogs find the file again. Other names, and other dialogs, are kept as they are.
std::string WithChosenExtension(const FileRequest& request, const FileChoice& choice);

class UserPrompts {
 public:
  virtual ~UserPrompts() = default;
  // A message box with OK. `text` lines are separated by "\n".
  virtual void Message(std::string_view text, std::string_view title, Icon icon) = 0;
  // A question; returns the button pressed (the default on Escape or close).
  virtual Answer Question(std::string_view text, std::string_view title, Icon icon, Buttons buttons,
                          Answer defaultAnswer) = 0;
  // A question with a Help button besides `buttons`: Help opens help topic `helpTopic` and
  // leaves the question open; returns the other button pressed. Prompts without a window
  // system ask it as Question does.
  virtual Answer QuestionWithHelp(std::string_view text, std::string_view title, Icon icon, Buttons buttons,
                                  Answer defaultAnswer, int helpTopic) {
    (void)helpTopic;
    return Question(text, title, icon, buttons, defaultAnswer);
  }
  // A file dialog; nullopt when cancelled.
  virtual std::optional<FileChoice> ChooseFile(const FileRequest& request) = 0;
  // A text prompt; nullopt when cancelled.
  virtual std::optional<std::string> InputText(std::string_view prompt, std::string_view title,
                                               std::string_view defaultText) = 0;
  // Asks for a printer before printing; false when cancelled.
  virtual bool ChoosePrinter(std::string_view title) = 0;
};

UserPrompts& Prompts();
// Installs `prompts` (not owned) and returns the previous one; nullptr restores the
// fallback, which writes messages to standard error and answers every question with
// its default.
UserPrompts* SetPrompts(UserPrompts* prompts);

// Writes to standard error and answers with defaults: the fallback, and the unattended
// mode of the program (TARVEN_PROMPTS=log).
class LoggingPrompts : public UserPrompts {
 public:
  void Message(std::string_view text, std::string_view title, Icon icon) override;
  Answer Question(std::string_view text, std::string_view title, Icon icon, Buttons buttons,
                  Answer defaultAnswer) override;
  std::optional<FileChoice> ChooseFile(const FileRequest& request) override;
  std::optional<std::string> InputText(std::string_view prompt, std::string_view title,
                                       std::string_view defaultText) override;
  bool ChoosePrinter(std::string_view title) override;
};

// Records every prompt and answers from queues. When a queue is empty the default is
// used and the prompt is marked unscripted, so a test can fail on surprises.
class ScriptedPrompts : public UserPrompts {
 public:
  struct Record {
    enum class Kind { Message, Question, File, Input, Printer } kind = Kind::Message;
    std::string text;
    std::string title;
    Icon icon = Icon::None;
    Buttons buttons = Buttons::OK;
    Answer defaultAnswer = Answer::None;
    Answer answer = Answer::None;
    int helpTopic = 0;  // a question with a Help button: the topic it opens
    FileRequest file;
    bool scripted = true;
  };

  ScriptedPrompts();   // installs itself
  ~ScriptedPrompts();  // restores the previous prompts
  ScriptedPrompts(const ScriptedPrompts&) = delete;
  ScriptedPrompts& operator=(const ScriptedPrompts&) = delete;

  void AnswerNext(Answer a) { answers_.push_back(a); }
  void ChooseNext(std::optional<FileChoice> c) { files_.push_back(std::move(c)); }
  void ChooseNext(std::string path) { files_.push_back(FileChoice{std::move(path), 1}); }
  void InputNext(std::optional<std::string> t) { inputs_.push_back(std::move(t)); }
  void PrinterNext(bool ok) { printers_.push_back(ok); }
  // Called on every message and question before it is answered (a test can act on the
  // open window at that moment).
  std::function<void(const Record&)> onPrompt;

  const std::vector<Record>& records() const { return records_; }
  std::vector<std::string> messages() const;  // texts of the message boxes only
  const Record* last() const { return records_.empty() ? nullptr : &records_.back(); }
  bool AllScripted() const;
  bool QueuesEmpty() const {
    return answers_.empty() && files_.empty() && inputs_.empty() && printers_.empty();
  }
  void Clear() { records_.clear(); }

  void Message(std::string_view text, std::string_view title, Icon icon) override;
  Answer Question(std::string_view text, std::string_view title, Icon icon, Buttons buttons,
                  Answer defaultAnswer) override;
  Answer QuestionWithHelp(std::string_view text, std::string_view title, Icon icon, Buttons buttons,
                          Answer defaultAnswer, int helpTopic) override;
  std::optional<FileChoice> ChooseFile(const FileRequest& request) override;
  std::optional<std::string> InputText(std::string_view prompt, std::string_view title,
                                       std::string_view defaultText) override;
  bool ChoosePrinter(std::string_view title) override;

 private:
  Answer Ask(std::string_view text, std::string_view title, Icon icon, Buttons buttons, Answer defaultAnswer,
             int helpTopic);

  std::vector<Record> records_;
  std::deque<Answer> answers_;
  std::deque<std::optional<FileChoice>> files_;
  std::deque<std::optional<std::string>> inputs_;
  std::deque<bool> printers_;
  UserPrompts* previous_ = nullptr;
};

}  // namespace tarven
