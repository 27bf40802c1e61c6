/*
 * Implements the shared part of the two rebuild windows. BuildListControls makes the
 * minimum-diameter box, the frame of the always-read list and a hidden progress bar, and LoadList
 * then fills the list from its file. Run disables every widget in commands_ and hands `work` a
 * progress callback that sets the bar, pumps events and returns false once a stop was asked. It
 * then restores the window and shows the run's message. The flags running_, stopRequested_ and
 * closeAfterRun_ link closing to a run: during a run, closeEvent and reject only ask it to stop,
 * and Run closes the window afterwards.
 */
#include "elements/windows/conversion_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "common/prompts.h"
#include "common/text.h"
#include "common/windows/box_refusal.h"
#include "common/windows/centre_on_show.h"
#include "common/windows/entry_keys.h"
#include "common/windows/qt_prompts.h"
#include "common/windows/unsaved_work.h"

namespace tarven {

ConversionWindow::ConversionWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  CentreWhenFirstShown(this);
}

QWidget* ConversionWindow::BuildListControls(QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* v = new QVBoxLayout(box);
  v->setContentsMargins(0, 0, 0, 0);
  auto* row = new QHBoxLayout;
  // Starts at 25. The event filter lets eventFilter select the whole text when the box takes
  // focus.
  txtDia = new QLineEdit("25", box);
  txtDia->setObjectName("txtDia");
  txtDia->setMaximumWidth(60);
  txtDia->installEventFilter(this);
  lblDia = new QLabel(" Minimum diameter of asteroids.            (Recommended value is 25 km, or larger)", box);
  lblDia->setObjectName("lblDia");
  row->addWidget(txtDia);
  row->addWidget(lblDia, 1);
  v->addLayout(row);

  fraSpecial = new QGroupBox("Special asteroids", box);
  fraSpecial->setObjectName("fraSpecial");
  {
    auto* f = new QVBoxLayout(fraSpecial);
    f->addWidget(new QLabel("Include these Asteroids -- irrespective of diameter", fraSpecial));
    auto* add = new QHBoxLayout;
    txtAddAsteroid = new QLineEdit(fraSpecial);
    txtAddAsteroid->setObjectName("txtAddAsteroid");
    cmdAdd = new QPushButton("&Add", fraSpecial);
    cmdAdd->setObjectName("cmdAdd");
    // Without auto-default, Enter typed in the Add box does not press Add through the dialog's
    // default-button handling.
    cmdAdd->setAutoDefault(false);
    add->addWidget(txtAddAsteroid);
    add->addWidget(cmdAdd);
    f->addLayout(add);
    lstAsteroids = new QListWidget(fraSpecial);
    lstAsteroids->setObjectName("lstAsteroids");
    // With sorting on, each addItem lands in sorted place, so ListEntries, and with it the saved
    // file, follows that order rather than the order of adding.
    lstAsteroids->setSortingEnabled(true);
    QFont mono("Courier New");
    mono.setStyleHint(QFont::Monospace);
    lstAsteroids->setFont(mono);
    f->addWidget(lstAsteroids);
    cmdDelete = new QPushButton("&Delete selected", fraSpecial);
    cmdDelete->setObjectName("cmdDelete");
    cmdDelete->setAutoDefault(false);
    f->addWidget(cmdDelete);
  }
  v->addWidget(fraSpecial);
  pbarAstorb = new QProgressBar(box);
  pbarAstorb->setObjectName("pbarAstorb");
  pbarAstorb->setVisible(false);
  v->addWidget(pbarAstorb);

  connect(cmdAdd, &QPushButton::clicked, this, &ConversionWindow::cmdAdd_Click);
  connect(cmdDelete, &QPushButton::clicked, this, &ConversionWindow::cmdDelete_Click);
  // A double-click makes its item current and selected, so cmdDelete_Click's checks pass and that
  // item is removed.
  connect(lstAsteroids, &QListWidget::itemDoubleClicked, this, &ConversionWindow::cmdDelete_Click);
  // Run disables and re-enables exactly these widgets; a control left out of commands_ stays
  // usable during a run.
  commands_ = {txtDia, txtAddAsteroid, cmdAdd, lstAsteroids, cmdDelete};
  return box;
}

void ConversionWindow::LoadList() {
  std::string message;
  // The entries that could be read are shown before any warning about the file.
  for (const std::string& e : ReadAlwaysReadList(&message)) lstAsteroids->addItem(QStr(e));
  if (!message.empty()) Prompts().Message(message, "", Icon::Warning);
}

std::vector<std::string> ConversionWindow::ListEntries() const {
  std::vector<std::string> out;
  for (int i = 0; i < lstAsteroids->count(); ++i) out.push_back(StdStr(lstAsteroids->item(i)->text()));
  return out;
}

void ConversionWindow::cmdAdd_Click() {
  std::string message;
  // A nullopt with no message adds nothing but still clears the box. A nullopt with a message
  // refuses the box and keeps its text.
  if (auto entry = AlwaysReadEntry(StdStr(txtAddAsteroid->text()), &message)) {
    lstAsteroids->addItem(QStr(*entry));
  } else if (!message.empty()) {
    RefuseBox(txtAddAsteroid, message);  // kept for the user to correct
    return;
  }
  txtAddAsteroid->clear();
  txtAddAsteroid->setFocus();
}

void ConversionWindow::cmdDelete_Click() {
  // The current item must also be selected, so a row that is only current is never deleted.
  if (lstAsteroids->count() == 0 || !lstAsteroids->currentItem() || !lstAsteroids->currentItem()->isSelected())
    return;
  // takeItem hands the item back without freeing it, hence the delete.
  delete lstAsteroids->takeItem(lstAsteroids->currentRow());
}

void ConversionWindow::cmdExit_Click() { close(); }

std::optional<int> ConversionWindow::Minimum() {
  std::string message;
  std::optional<int> minimum = MinimumDiameter(StdStr(txtDia->text()), &message);
  if (!minimum) RefuseBox(txtDia, message);
  return minimum;
}

RebuildResult ConversionWindow::Run(const std::function<RebuildResult(const RebuildProgress&)>& work,
                                    const std::function<int(int64_t done, int64_t total)>& barValue) {
  running_ = true;
  stopRequested_ = false;
  for (QWidget* w : commands_) w->setEnabled(false);
  pbarAstorb->setValue(0);
  pbarAstorb->setVisible(true);
  const RebuildResult result = work([this, &barValue](int64_t done, int64_t total) {
    // The range is kept within 1 to 2^30 so that it is positive and fits an int. For example,
    // total 0 gives range 1, and done 3 then shows as min(3, 1) = 1. When barValue is given, it
    // maps done and total itself.
    const int range = static_cast<int>(std::clamp<int64_t>(total, 1, 1 << 30));
    pbarAstorb->setRange(0, range);
    pbarAstorb->setValue(barValue ? barValue(done, total) : static_cast<int>(std::min<int64_t>(done, range)));
    // Pumping events keeps the window responsive. It also lets a close or Escape set
    // stopRequested_; the callback's false tells `work` to stop.
    QApplication::processEvents();
    return !stopRequested_;
  });
  pbarAstorb->setVisible(false);
  for (QWidget* w : commands_) w->setEnabled(true);
  running_ = false;
  // The close is posted with a zero delay, so it runs from the event loop after Run has returned
  // and running_ is false. The run's message is not shown in this case.
  if (closeAfterRun_) {
    // The window was closed during the run: the run stopped, and nothing was replaced.
    closeAfterRun_ = false;
    QTimer::singleShot(0, this, &QWidget::close);
    return result;
  }
  Prompts().Message(result.message, "", result.ok() ? Icon::Information : Icon::Warning);
  return result;
}

bool ConversionWindow::SaveList() {
  std::string error;
  if (WriteAlwaysReadList(ListEntries(), &error)) return true;
  Prompts().Message("The list of asteroids always read could not be saved.\n" + error, "", Icon::Error);
  return false;
}

void ConversionWindow::closeEvent(QCloseEvent* event) {
  // The close is refused for now; the run is stopped and Run closes the window once it ends.
  if (running_) {
    stopRequested_ = true;
    closeAfterRun_ = true;
    event->ignore();
    return;
  }
  // The close of a visible dialog goes through reject and done, which save the list. A hidden one
  // never reaches done, so it saves here.
  if (!isVisible()) SaveList();  // a visible dialog saves through done()
  QDialog::closeEvent(event);
}

// Escape asks to close as the close box does: a run is stopped first. A number typed into
// the Add box and not added would be lost with the window (only the list is saved).
void ConversionWindow::reject() {
  if (running_) {
    stopRequested_ = true;
    closeAfterRun_ = true;
    return;
  }
  // A blank or all-space Add box holds nothing to lose, so no question is asked.
  if (!MayDropChanges(!Trim(StdStr(txtAddAsteroid->text())).empty(),
                      "Do you wish to close without adding the asteroid typed to the list?"))
    return;
  QDialog::reject();
}

// The list is saved whatever the result, so changes to it survive both Escape and accept.
void ConversionWindow::done(int result) {
  SaveList();
  QDialog::done(result);
}

bool ConversionWindow::eventFilter(QObject* watched, QEvent* event) {
  // Only txtDia selects its text on focus.
  SelectTextOnFocus(watched, event, {txtDia});
  return QDialog::eventFilter(watched, event);
}

}  // namespace tarven
