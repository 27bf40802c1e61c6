/*
 * Routes every user prompt to one UserPrompts object: the one installed with SetPrompts, otherwise
 * a shared LoggingPrompts that writes each prompt to standard error and answers with the default,
 * with a cancel, or with no choice. ScriptedPrompts installs itself when it is built and puts back
 * the previous object when it is destroyed. It answers from queues in order and records each
 * prompt, marking those it had to answer without a queued answer. FilterExtension and
 * WithChosenExtension add the chosen filter's extension to a saved file name that has none.
 */
#include "common/prompts.h"

#include <iostream>

namespace tarven {

namespace {
LoggingPrompts& Fallback() {
  static LoggingPrompts p;
  return p;
}
// Returns a reference so that SetPrompts can assign through it; a null pointer means the fallback
// is used.
UserPrompts*& Current() {
  static UserPrompts* p = nullptr;
  return p;
}
const char* IconName(Icon i) {
  switch (i) {
    case Icon::Information: return "information";
    case Icon::Warning: return "warning";
    case Icon::Error: return "error";
    case Icon::Question: return "question";
    default: return "none";
  }
}
}  // namespace

const char* AnswerName(Answer a) {
  switch (a) {
    case Answer::OK: return "OK";
    case Answer::Cancel: return "Cancel";
    case Answer::Yes: return "Yes";
    case Answer::No: return "No";
    case Answer::Abort: return "Abort";
    case Answer::Retry: return "Retry";
    case Answer::Ignore: return "Ignore";
    default: return "None";
  }
}

UserPrompts& Prompts() {
  UserPrompts* p = Current();
  return p ? *p : Fallback();
}

// The previous object is returned so the caller can put it back; nested installs must be undone in
// reverse order.
UserPrompts* SetPrompts(UserPrompts* prompts) {
  UserPrompts* old = Current();
  Current() = prompts;
  return old;
}

void LoggingPrompts::Message(std::string_view text, std::string_view title, Icon icon) {
  std::cerr << "[message " << IconName(icon) << "] " << title << (title.empty() ? "" : ": ") << text
            << std::endl;
}

Answer LoggingPrompts::Question(std::string_view text, std::string_view title, Icon icon, Buttons,
                                Answer defaultAnswer) {
  std::cerr << "[question " << IconName(icon) << "] " << title << (title.empty() ? "" : ": ") << text
            << " -> " << AnswerName(defaultAnswer) << std::endl;
  return defaultAnswer;
}

std::optional<FileChoice> LoggingPrompts::ChooseFile(const FileRequest& request) {
  std::cerr << "[file dialog] " << request.title << " -> cancelled" << std::endl;
  return std::nullopt;
}

std::optional<std::string> LoggingPrompts::InputText(std::string_view prompt, std::string_view title,
                                                     std::string_view) {
  std::cerr << "[input] " << title << ": " << prompt << " -> cancelled" << std::endl;
  return std::nullopt;
}

bool LoggingPrompts::ChoosePrinter(std::string_view title) {
  std::cerr << "[printer dialog] " << title << " -> cancelled" << std::endl;
  return false;
}

std::string FilterExtension(std::string_view filter, int filterIndex) {
  // Description and pattern pairs: the pattern of pair k is field 2k (from 1).
  std::vector<std::string_view> fields;
  for (size_t start = 0;;) {
    const size_t bar = filter.find('|', start);
    fields.push_back(filter.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  // Pairs are counted from 1, so pair k's pattern is at index 2k-1. Any index below 1 gives "".
  // For example, "Text|*.txt|All|*.*" with index 1 gives "txt", and with index 2 gives "" because
  // "*" is a wildcard.
  const size_t at = 2 * static_cast<size_t>(filterIndex) - 1;
  if (filterIndex < 1 || at >= fields.size()) return "";
  std::string_view pattern = fields[at];
  // Only the first pattern of a list separated by ';' is used.
  pattern = pattern.substr(0, pattern.find(';'));
  while (!pattern.empty() && pattern.front() == ' ') pattern.remove_prefix(1);
  while (!pattern.empty() && pattern.back() == ' ') pattern.remove_suffix(1);
  const size_t dot = pattern.rfind('.');
  if (dot == std::string_view::npos) return "";
  const std::string_view extension = pattern.substr(dot + 1);
  if (extension.empty() || extension.find_first_of("*?[") != std::string_view::npos) return "";
  return std::string(extension);
}

std::string WithChosenExtension(const FileRequest& request, const FileChoice& choice) {
  if (request.kind != FileRequest::Kind::Save) return choice.path;
  const size_t slash = choice.path.find_last_of("/\\");
  const std::string name = choice.path.substr(slash == std::string::npos ? 0 : slash + 1);
  // A name that already holds any dot, a hidden name included, is left unchanged, as is a path
  // that ends in a separator.
  if (name.empty() || name.find('.') != std::string::npos) return choice.path;
  std::string extension = FilterExtension(request.filter, choice.filterIndex);
  // The request's default suffix is used when the chosen filter yields no plain extension.
  if (extension.empty()) extension = request.defaultSuffix;
  return extension.empty() ? choice.path : choice.path + "." + extension;
}

// Destroying these objects out of reverse creation order would leave Current pointing at a
// destroyed object.
ScriptedPrompts::ScriptedPrompts() { previous_ = SetPrompts(this); }
ScriptedPrompts::~ScriptedPrompts() { SetPrompts(previous_); }

std::vector<std::string> ScriptedPrompts::messages() const {
  std::vector<std::string> out;
  for (const auto& r : records_)
    if (r.kind == Record::Kind::Message) out.push_back(r.text);
  return out;
}

// With no records at all, this is true.
bool ScriptedPrompts::AllScripted() const {
  for (const auto& r : records_)
    if (!r.scripted) return false;
  return true;
}

void ScriptedPrompts::Message(std::string_view text, std::string_view title, Icon icon) {
  Record r;
  r.kind = Record::Kind::Message;
  r.text = std::string(text);
  r.title = std::string(title);
  r.icon = icon;
  // A message is always answered with OK and never clears `scripted`.
  r.answer = Answer::OK;
  records_.push_back(r);
  // Only messages and questions reach onPrompt; the file, input and printer prompts do not call
  // it.
  if (onPrompt) onPrompt(records_.back());
}

Answer ScriptedPrompts::Question(std::string_view text, std::string_view title, Icon icon,
                                 Buttons buttons, Answer defaultAnswer) {
  return Ask(text, title, icon, buttons, defaultAnswer, 0);
}

Answer ScriptedPrompts::QuestionWithHelp(std::string_view text, std::string_view title, Icon icon, Buttons buttons,
                                         Answer defaultAnswer, int helpTopic) {
  return Ask(text, title, icon, buttons, defaultAnswer, helpTopic);
}

Answer ScriptedPrompts::Ask(std::string_view text, std::string_view title, Icon icon, Buttons buttons,
                            Answer defaultAnswer, int helpTopic) {
  Record r;
  r.kind = Record::Kind::Question;
  r.text = std::string(text);
  r.title = std::string(title);
  r.icon = icon;
  r.buttons = buttons;
  r.defaultAnswer = defaultAnswer;
  r.helpTopic = helpTopic;
  // Each question uses up the next queued answer, whatever the question is. When the queue is
  // empty, the default answer is returned and the record is marked unscripted.
  if (!answers_.empty()) {
    r.answer = answers_.front();
    answers_.pop_front();
  } else {
    r.answer = defaultAnswer;
    r.scripted = false;
  }
  records_.push_back(r);
  if (onPrompt) onPrompt(records_.back());
  return r.answer;
}

std::optional<FileChoice> ScriptedPrompts::ChooseFile(const FileRequest& request) {
  Record r;
  r.kind = Record::Kind::File;
  r.text = request.title;
  r.title = request.title;
  r.file = request;
  std::optional<FileChoice> choice;
  if (!files_.empty()) {
    choice = files_.front();
    files_.pop_front();
  } else {
    r.scripted = false;
  }
  r.answer = choice ? Answer::OK : Answer::Cancel;
  records_.push_back(r);
  // The extension is added after the record is stored, so the record keeps the request but not the
  // path that is returned.
  if (choice) choice->path = WithChosenExtension(request, *choice);  // as the real dialog does
  return choice;
}

std::optional<std::string> ScriptedPrompts::InputText(std::string_view prompt, std::string_view title,
                                                      std::string_view defaultText) {
  Record r;
  r.kind = Record::Kind::Input;
  r.text = std::string(prompt);
  r.title = std::string(title);
  std::optional<std::string> t;
  if (!inputs_.empty()) {
    t = inputs_.front();
    inputs_.pop_front();
  } else {
    r.scripted = false;
  }
  r.answer = t ? Answer::OK : Answer::Cancel;
  records_.push_back(r);
  return t;
}

bool ScriptedPrompts::ChoosePrinter(std::string_view title) {
  Record r;
  r.kind = Record::Kind::Printer;
  r.text = std::string(title);
  r.title = std::string(title);
  bool ok = false;
  // Each queued bool answers one printer dialog; an empty queue counts as a cancel.
  if (!printers_.empty()) {
    ok = printers_.front();
    printers_.pop_front();
  } else {
    r.scripted = false;
  }
  r.answer = ok ? Answer::OK : Answer::Cancel;
  records_.push_back(r);
  return ok;
}

}  // namespace tarven
