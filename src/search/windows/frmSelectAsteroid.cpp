/*
 * A modal picker that looks up an asteroid in the project's element file by the text typed and
 * leaves the record number and label in the shared search values. SelectCancelled is cleared only
 * when OK finds a record; Pick, showEvent, Abort and the close box all set it true, so Pick's
 * result reflects a successful lookup alone. Instance keeps one picker behind a QPointer, so the
 * same dialog, with its entry text, is reused until it is deleted.
 */
#include "search/windows/frmSelectAsteroid.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "common/project.h"
#include "common/prompts.h"
#include "common/windows/centre_on_show.h"
#include "common/windows/qt_prompts.h"
#include "search/asteroid_range.h"
#include "search/search_state.h"

namespace tarven {

frmSelectAsteroid::frmSelectAsteroid(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName("frmSelectAsteroid");
  CentreWhenFirstShown(this);
  setWindowTitle("Single Asteroid");
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  Label = new QLabel(this);
  Label->setObjectName("Label");
  Label->setWordWrap(true);
  layout->addWidget(Label);
  txtName = new QLineEdit("1", this);
  txtName->setObjectName("txtName");
  txtName->installEventFilter(this);
  layout->addWidget(txtName);
  auto* buttons = new QHBoxLayout;
  cmdOK = new QPushButton("&OK", this);
  cmdOK->setObjectName("cmdOK");
  // Neither button is auto-default, so Enter in the entry box does not press a button; the event
  // filter handles Enter instead.
  cmdOK->setAutoDefault(false);
  cmdAbort = new QPushButton("&Abort", this);
  cmdAbort->setObjectName("cmdAbort");
  cmdAbort->setAutoDefault(false);
  buttons->addWidget(cmdOK);
  buttons->addWidget(cmdAbort);
  layout->addLayout(buttons);
  connect(cmdOK, &QPushButton::clicked, this, &frmSelectAsteroid::cmdOK_Click);
  connect(cmdAbort, &QPushButton::clicked, this, &frmSelectAsteroid::cmdAbort_Click);
  resize(360, sizeHint().height());
}

frmSelectAsteroid* frmSelectAsteroid::Instance(QWidget* parent) {
  static QPointer<frmSelectAsteroid> picker;
  // The QPointer turns null if the dialog is deleted, and a new one is then made; `parent` only
  // matters on that creation.
  if (!picker) picker = new frmSelectAsteroid(parent);
  return picker;
}

bool frmSelectAsteroid::Pick(const QString& caption, const QString& label) {
  setWindowTitle(caption);
  Label->setText(label);
  // The window grows to the label's lines (a word-wrapped label does not make it grow).
  layout()->activate();
  // A word-wrapped label reports its height for the current width, so the layout's
  // height-for-width is used when it has one.
  const int needed = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width()) : sizeHint().height();
  setMinimumHeight(needed);
  if (height() < needed) resize(width(), needed);
  // Set before exec so that every way out except a found asteroid leaves the result as cancelled.
  SearchValues().SelectCancelled = true;
  exec();
  return !SearchValues().SelectCancelled;
}

void frmSelectAsteroid::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  SearchValues().SelectCancelled = true;
  txtName->setFocus();
  txtName->selectAll();
}

void frmSelectAsteroid::cmdOK_Click() {
  // The entry is converted to Latin-1 before the lookup in the element file.
  const FindAsteroidResult r = FindAsteroid(Latin1Text(txtName->text()), Project().AsteroidFile);
  txtName->setFocus();
  if (r.found) {
    SearchValues().ObjectLabel = r.label;
    SearchValues().AsteroidRecNum = r.record;
    // The results are stored before done(), so Pick reads them once exec returns.
    SearchValues().SelectCancelled = false;
    hide();
    done(QDialog::Accepted);
    return;
  }
  // On a failed lookup the dialog stays open; the lookup may supply a replacement entry, and the
  // message uses the error icon only when the file cannot be used.
  if (r.replaceEntry) txtName->setText(QLatin1Text(r.entry));
  Prompts().Message(r.message, "", r.unusable ? Icon::Error : Icon::Information);
}

void frmSelectAsteroid::cmdAbort_Click() {
  SearchValues().SelectCancelled = true;
  hide();
  done(QDialog::Rejected);
}

void frmSelectAsteroid::closeEvent(QCloseEvent* event) {
  // The close box is a cancellation; the picker is only hidden.
  SearchValues().SelectCancelled = true;
  QDialog::closeEvent(event);
}

bool frmSelectAsteroid::eventFilter(QObject* watched, QEvent* event) {
  if (watched == txtName) {
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        cmdOK->setFocus();
        cmdOK_Click();
        // Returning true consumes Enter, so the dialog does not also act on the key.
        return true;
      }
    } else if (event->type() == QEvent::FocusIn) {
      // Selection is deferred to the next event-loop pass so it runs after the line edit's own
      // focus handling.
      QTimer::singleShot(0, txtName, &QLineEdit::selectAll);
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace tarven
