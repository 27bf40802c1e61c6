#pragma once
// The Qt form of the prompts seam: message boxes, questions, file dialogs, text prompts
// and the printer dialog.
#include <QString>

#include "common/prompts.h"

class QWidget;

namespace tarven {

class QtPrompts : public UserPrompts {
 public:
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
  // A question, with a Help button opening `helpTopic` when it is not 0.
  Answer Ask(std::string_view text, std::string_view title, Icon icon, Buttons buttons, Answer defaultAnswer,
             int helpTopic);
};

// "Text files (*.txt)|*.txt|All files|*.*" to "Text files (*.txt);;All files (*.*)".
QString QtFileFilter(std::string_view filter);

// Messages and captions (UTF-8).
inline QString QStr(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }
inline std::string StdStr(const QString& s) { return s.toStdString(); }
// Fixed-width text records and the lines and fields of them (files count their columns in
// bytes) are 8-bit bytes from file to window and back: one byte is one character both
// ways, so a name with an accent moves no column. A typed character that Latin-1 lacks
// becomes "?".
inline QString QLatin1Text(std::string_view s) {
  return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}
inline std::string Latin1Text(const QString& s) { return s.toLatin1().toStdString(); }
// True when Latin1Text keeps every character of `s` (none becomes "?").
inline bool FitsLatin1(const QString& s) {
  for (const QChar c : s)
    if (c.unicode() > 0xFF) return false;
  return true;
}

}  // namespace tarven
