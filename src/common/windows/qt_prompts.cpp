/*
 * Implements the Prompts interface with Qt dialogs, each parented to the active window when there
 * is one. Icons, answers and button sets are translated to and from QMessageBox values. Question
 * and QuestionWithHelp share Ask, where a non-zero topic adds a Help button that opens the help
 * window without ending the question. ChooseFile turns a "|"-separated filter string into Qt's
 * ";;" form, keeps the default suffix in step with the chosen filter, and maps that filter back to
 * a 1-based index. ChoosePrinter sets up SharedPrinter.
 */
#include "common/windows/qt_prompts.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QStringList>

#include "common/windows/help.h"
#include "common/windows/printing.h"

namespace tarven {

namespace {

// This is null when no window of the application is active, and the dialog then has no parent.
QWidget* ActiveParent() { return QApplication::activeWindow(); }

QMessageBox::Icon ToQt(Icon i) {
  switch (i) {
    case Icon::Information: return QMessageBox::Information;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Error: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    default: return QMessageBox::NoIcon;
  }
}

QMessageBox::StandardButton ToQt(Answer a) {
  switch (a) {
    case Answer::OK: return QMessageBox::Ok;
    case Answer::Cancel: return QMessageBox::Cancel;
    case Answer::Yes: return QMessageBox::Yes;
    case Answer::No: return QMessageBox::No;
    case Answer::Abort: return QMessageBox::Abort;
    case Answer::Retry: return QMessageBox::Retry;
    case Answer::Ignore: return QMessageBox::Ignore;
    default: return QMessageBox::NoButton;
  }
}

Answer FromQt(int b) {
  switch (b) {
    case QMessageBox::Ok: return Answer::OK;
    case QMessageBox::Cancel: return Answer::Cancel;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Abort: return Answer::Abort;
    case QMessageBox::Retry: return Answer::Retry;
    case QMessageBox::Ignore: return Answer::Ignore;
    default: return Answer::None;
  }
}

QMessageBox::StandardButtons ToQt(Buttons b) {
  switch (b) {
    case Buttons::OK: return QMessageBox::Ok;
    case Buttons::OKCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case Buttons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case Buttons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case Buttons::RetryCancel: return QMessageBox::Retry | QMessageBox::Cancel;
    case Buttons::AbortRetryIgnore: return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
  }
  // This is reached only by a value outside the listed sets, which falls back to a single OK
  // button.
  return QMessageBox::Ok;
}

// An empty title becomes the application's name.
QString Title(std::string_view title) { return title.empty() ? QApplication::applicationName() : QStr(title); }

}  // namespace

QString QtFileFilter(std::string_view filter) {
  if (filter.empty()) return {};
  QStringList parts = QStr(filter).split('|');
  QStringList out;
  // Pieces are read in description and pattern pairs; an odd last piece is dropped.
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString desc = parts[i].trimmed();
    QString patterns = parts[i + 1].trimmed();
    patterns.replace(';', ' ');
    if (desc.endsWith(')') && desc.contains('(')) {
      out << desc.left(desc.lastIndexOf('(')).trimmed() + " (" + patterns + ")";
    } else {
      out << desc + " (" + patterns + ")";
    }
  }
  // A single piece with no "|" is passed on as it stands.
  if (parts.size() % 2 == 1 && out.isEmpty()) out << parts.back();
  return out.join(";;");
}

void QtPrompts::Message(std::string_view text, std::string_view title, Icon icon) {
  QMessageBox box(ToQt(icon), Title(title), QStr(text), QMessageBox::Ok, ActiveParent());
  box.exec();
}

Answer QtPrompts::Question(std::string_view text, std::string_view title, Icon icon, Buttons buttons,
                           Answer defaultAnswer) {
  return Ask(text, title, icon, buttons, defaultAnswer, 0);
}

Answer QtPrompts::QuestionWithHelp(std::string_view text, std::string_view title, Icon icon, Buttons buttons,
                                   Answer defaultAnswer, int helpTopic) {
  return Ask(text, title, icon, buttons, defaultAnswer, helpTopic);
}

Answer QtPrompts::Ask(std::string_view text, std::string_view title, Icon icon, Buttons buttons, Answer defaultAnswer,
                      int helpTopic) {
  QWidget* parent = ActiveParent();
  QMessageBox box(ToQt(icon), Title(title), QStr(text), ToQt(buttons), parent);
  // With no default answer given, QMessageBox picks its own default button.
  if (defaultAnswer != Answer::None) box.setDefaultButton(ToQt(defaultAnswer));
  if (helpTopic != 0) {
    // Help opens the topic and leaves the question open; only the window it was asked over
    // waits, so the help can be read while the question stands.
    QPushButton* help = box.addButton(QMessageBox::Help);
    // Every receiver of the button's clicked signal is cut, so the box no longer reacts to it, and
    // only the lambda below answers a click.
    QObject::disconnect(help, &QAbstractButton::clicked, nullptr, nullptr);
    QObject::connect(help, &QAbstractButton::clicked, &box, [helpTopic] { ShowHelp(helpTopic); });
    // Without a parent, the box keeps its default modality.
    if (parent) box.setWindowModality(Qt::WindowModal);
  }
  Answer a = FromQt(box.exec());
  // A box closed without a mapped button counts as No for Yes/No and as Cancel otherwise.
  if (a == Answer::None) a = (buttons == Buttons::YesNo) ? Answer::No : Answer::Cancel;
  return a;
}

std::optional<FileChoice> QtPrompts::ChooseFile(const FileRequest& request) {
  QFileDialog dlg(ActiveParent(), QStr(request.title));
  dlg.setOption(QFileDialog::DontUseNativeDialog, false);
  if (request.kind == FileRequest::Kind::Folder) {
    dlg.setFileMode(QFileDialog::Directory);
    dlg.setOption(QFileDialog::ShowDirsOnly, true);
  } else if (request.kind == FileRequest::Kind::Save) {
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    // The overwrite question stays on unless the request turns it off.
    if (!request.confirmOverwrite) dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
  } else {
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(request.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  }
  const QString filters = QtFileFilter(request.filter);
  QStringList list = filters.isEmpty() ? QStringList() : filters.split(";;");
  if (!list.isEmpty()) {
    dlg.setNameFilters(list);
    // filterIndex is 1-based; out of range, the dialog keeps its first filter.
    int idx = request.filterIndex - 1;
    if (idx >= 0 && idx < list.size()) dlg.selectNameFilter(list[idx]);
  }
  // A name typed without an extension gets the chosen filter's (the dialog adds it before
  // it asks about replacing a file of that name).
  auto suffixFor = [&](int filterIndex) {
    // This falls back to defaultSuffix when the filter yields no extension.
    const std::string e = FilterExtension(request.filter, filterIndex);
    return QStr(e.empty() ? request.defaultSuffix : e);
  };
  if (request.kind == FileRequest::Kind::Save) {
    dlg.setDefaultSuffix(suffixFor(request.filterIndex));
    QObject::connect(&dlg, &QFileDialog::filterSelected, &dlg, [&dlg, &list, suffixFor](const QString& f) {
      // indexOf gives -1 for an unlisted filter, so index 0 is passed then; list is captured by
      // reference and lives until exec returns.
      dlg.setDefaultSuffix(suffixFor(static_cast<int>(list.indexOf(f)) + 1));
    });
  } else if (!request.defaultSuffix.empty()) {
    dlg.setDefaultSuffix(QStr(request.defaultSuffix));
  }
  if (!request.initialPath.empty()) {
    QFileInfo fi(QStr(request.initialPath));
    if (fi.isDir()) {
      dlg.setDirectory(fi.absoluteFilePath());
    } else {
      dlg.setDirectory(fi.absolutePath());
      dlg.selectFile(fi.fileName());
    }
  }
  // Cancelling, or accepting with no selection, yields no choice.
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
  FileChoice c;
  c.path = StdStr(dlg.selectedFiles().front());
  // The index is 1 when there are no filters or the chosen one is not in the list.
  c.filterIndex = list.isEmpty() ? 1 : static_cast<int>(list.indexOf(dlg.selectedNameFilter())) + 1;
  if (c.filterIndex < 1) c.filterIndex = 1;
  c.path = WithChosenExtension(request, c);
  return c;
}

std::optional<std::string> QtPrompts::InputText(std::string_view prompt, std::string_view title,
                                                std::string_view defaultText) {
  bool ok = false;
  QString t = QInputDialog::getText(ActiveParent(), Title(title), QStr(prompt), QLineEdit::Normal,
                                    QStr(defaultText), &ok);
  // Cancelling is told apart from an accepted empty text.
  if (!ok) return std::nullopt;
  return StdStr(t);
}

bool QtPrompts::ChoosePrinter(std::string_view title) {
  // The dialog works on the shared printer, so the settings it applies stay for later prints; the
  // result is true only when accepted.
  QPrintDialog dlg(&SharedPrinter(), ActiveParent());
  dlg.setWindowTitle(Title(title));
  return dlg.exec() == QDialog::Accepted;
}

}  // namespace tarven
