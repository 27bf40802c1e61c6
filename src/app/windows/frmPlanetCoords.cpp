/*
 * Shows which blocks of planet coordinate files are present and generates a block on request, in
 * one window at a time held by a static QPointer. The constructor builds an explanation, a range
 * label and one button per offered block, starting at kFirstOfferedPlanetBlock. Refresh rescans
 * the files on every showing, then sets each button's caption, shortcut and colour from
 * PlanetBlockFileState. A click asks for confirmation, generates the file under a wait cursor and
 * rescans.
 */
#include "app/windows/frmPlanetCoords.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "app/planet_coordinate_files.h"
#include "common/prompts.h"
#include "common/windows/centre_on_show.h"
#include "common/windows/help.h"
#include "common/windows/qt_prompts.h"
#include "common/windows/shortcut_keys.h"
#include "components/astro_time.h"
#include "components/planet_coordinates.h"

namespace tarven {

namespace {

// The QPointer turns null when the window, which deletes itself on close, is destroyed, so
// ShowModeless then makes a new one.
QPointer<frmPlanetCoords>& Instance() {
  static QPointer<frmPlanetCoords> window;
  return window;
}

// A block runs from its own start to the start of the next block.
std::string BlockDates(int block) {
  return DateTextFromJulianDay(PlanetBlockStart(block), 0) + "    to    " +
         DateTextFromJulianDay(PlanetBlockStart(block + 1), 0);
}

// Sets both the palette and a style sheet. The colour is given by name, for example "#f09696" for
// kMissing (240, 150, 150).
void SetBackColour(QPushButton* button, const QColor& colour) {
  QPalette p = button->palette();
  p.setColor(QPalette::Button, colour);
  button->setPalette(p);
  button->setStyleSheet(QString("QPushButton { background-color: %1; color: black; border: 1px solid gray; "
                                "padding: 6px; } QPushButton:pressed { border: 2px inset gray; }")
                            .arg(colour.name()));
}

}  // namespace

frmPlanetCoords::frmPlanetCoords(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("frmPlanetCoords");
  // Deleting on close is what clears Instance() after the window is closed.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle("Planetary coordinates - for numerical integration of asteroid orbits");
  AttachHelp(this, kHelpTopic);
  CloseWithEscape(this);
  CentreWhenFirstShown(this);

  auto* layout = new QVBoxLayout(this);
  menuBar = new QMenuBar(this);
  menuBar->setObjectName("menuBar");
  mnuHelp = menuBar->addAction("&Help", this, &frmPlanetCoords::mnuHelp_Click);
  mnuHelp->setObjectName("mnuHelp");
  layout->setMenuBar(menuBar);

  Label1 = new QLabel(
      "The integration of orbits requires files containing the coordinates of the major planets. The "
      "coordinates must be available for the whole period of the integration. If the button below is GREEN, "
      "the coordinates are available for the period indicated. RED means that the file does not exist, and "
      "YELLOW means that the file exists, but is invalid. The current range of dates covered by these files is:",
      this);
  Label1->setObjectName("Label1");
  Label1->setWordWrap(true);
  layout->addWidget(Label1);

  lblRange = new QLabel(this);
  lblRange->setObjectName("lblRange");
  lblRange->setAlignment(Qt::AlignCenter);
  QFont bold = lblRange->font();
  bold.setBold(true);
  lblRange->setFont(bold);
  layout->addWidget(lblRange);

  Label2 = new QLabel("Click to generate planet coordinates for the following dates:", this);
  Label2->setObjectName("Label2");
  layout->addWidget(Label2);

  auto* grid = new QGridLayout;
  // cmd241 has room for 10 buttons. Button i goes to row i % 5 and column i / 5, so i = 7 lands in
  // row 2 of the second column.
  for (int i = 0; i < kOfferedPlanetBlocks; ++i) {
    auto* b = new QPushButton(this);
    b->setObjectName(QString("cmd241(%1)").arg(i));
    b->setAutoDefault(false);
    b->setMinimumWidth(260);
    grid->addWidget(b, i % 5, i / 5);  // two columns of five
    // i is captured by value, so each button passes its own index.
    connect(b, &QPushButton::clicked, this, [this, i] { cmd241_Click(i); });
    cmd241[i] = b;
  }
  layout->addLayout(grid);
  Refresh();
}

// The parent is used only when a window is created. An already visible window gets no showEvent
// from show(), so it is refreshed explicitly.
frmPlanetCoords* frmPlanetCoords::ShowModeless(QWidget* parent) {
  QPointer<frmPlanetCoords>& w = Instance();
  if (!w)
    w = new frmPlanetCoords(parent);
  else if (w->isVisible())
    w->Refresh();  // already on the screen, so not shown again: files may have come or gone meanwhile
  w->show();
  w->raise();
  w->activateWindow();
  return w;
}

frmPlanetCoords* frmPlanetCoords::Current() { return Instance(); }

// at() throws std::out_of_range for an index outside 0..9.
QColor frmPlanetCoords::BackColour(int index) const { return colours_.at(index); }

void frmPlanetCoords::showEvent(QShowEvent* event) {
  // Every showing looks at the folder again.
  Refresh();
  QWidget::showEvent(event);
}

void frmPlanetCoords::Refresh() {
  double first = 0, last = 0;
  // CheckXYZRange writes the first and last dates covered into first and last, both left at 0
  // before the call.
  CheckXYZRange(first, last);
  // With no file the range holds no date (its ends are not dates to show).
  lblRange->setText(first < last ? QStr(DateTextFromJulianDay(first, 0) + "    to    " + DateTextFromJulianDay(last, 0))
                                 : QString(kNoFiles));
  // Each button is reached by the first digit or letter of its dates that no button before
  // it, nor the Help menu, is reached by.
  QString taken = "h";
  // "h" starts out taken for the Help menu. For example, when the first caption starts with "2" it
  // takes "2", and a second caption also starting with "2" takes its next unused letter or digit.
  // Case is ignored.
  for (int i = 0; i < kOfferedPlanetBlocks; ++i) {
    const int block = kFirstOfferedPlanetBlock + i;
    QString caption = QStr(BlockDates(block));
    for (qsizetype k = 0; k < caption.size(); ++k)
      if (caption[k].isLetterOrNumber() && !taken.contains(caption[k].toLower())) {
        taken += caption[k].toLower();
        // The "&" goes before the chosen character, which Qt then shows underlined. The break
        // keeps it to one shortcut per caption, and a caption with no free character gets none.
        caption.insert(k, '&');
        break;
      }
    cmd241[i]->setText(caption);
    std::string why;
    const PlanetFileState state = PlanetBlockFileState(block, &why);
    // Any state other than Valid or Missing shows yellow.
    colours_[i] = state == PlanetFileState::Valid ? kValid : state == PlanetFileState::Missing ? kMissing : kInvalid;
    // The tooltip gives the reason only for an invalid file and is cleared otherwise, so an old
    // reason does not outlast a rescan.
    cmd241[i]->setToolTip(state == PlanetFileState::Invalid ? QStr(why) : QString());
    SetBackColour(cmd241[i], colours_[i]);
  }
}

void frmPlanetCoords::cmd241_Click(int index) {
  const int block = kFirstOfferedPlanetBlock + index;
  const std::string text = "You are going to compute planetary coordinates for the dates:\n      " + BlockDates(block) +
                           "\n\nExecution time will take many 10's of minutes\n"
                           "Once started, execution cannot be stopped - to ensure integrity of the generated file\n\n"
                           "Continue?";
  // Cancel is the default answer, and any answer but OK leaves without computing.
  if (Prompts().Question(text, "Compute planetary coordinates for numerical integrations", Icon::Warning,
                         Buttons::OKCancel, Answer::Cancel) != Answer::OK)
    return;
  std::string why;
  // The wait cursor is on only during the blocking generation and is restored before the rescan
  // and any message.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool ok = GeneratePlanetCoordinateFile(static_cast<int16_t>(block), &why);
  QApplication::restoreOverrideCursor();
  // The rescan runs whether or not generation succeeded, so the buttons show the files as they are
  // after the attempt.
  Refresh();
  if (!ok)
    Prompts().Message("The planetary coordinates for " + BlockDates(block) + " could not be computed.\n" + why, "",
                      Icon::Warning);
}

void frmPlanetCoords::mnuHelp_Click() { ShowHelp(HelpTopic(this)); }

}  // namespace tarven
