#pragma once
// "Planetary occultations": the list of the occultations by the major planets of an event
// file, as seen from the site of the selection window, with the times of disappearance
// and reappearance (or of closest approach); copy, print and save (appended to the
// Planets_from_ file of the event file). Loaded by the first list and kept: Exit hides it.
#include <QWidget>
#include <string>

class QAction;
class QMenu;
class QMenuBar;
class QPlainTextEdit;

namespace tarven {

class frmSelectEvent;

class frmPlanetEvents : public QWidget {
  Q_OBJECT
 public:
  explicit frmPlanetEvents(QWidget* parent = nullptr);
  ~frmPlanetEvents() override;

  // The window while it exists; Get loads it (hidden) when it does not.
  static frmPlanetEvents* Instance();
  static frmPlanetEvents* Get();

  QMenuBar* menuBar;
  QMenu* mnuWith;
  QAction* mnuCopy;
  QAction* mnuPrint;
  QAction* mnuSave;
  QAction* mnuHelp;
  QAction* mnuExit;
  QPlainTextEdit* txtPlanet;

  static constexpr int kHelpTopic = 40185;

  // The whole list: the heading and the lines of every event so far.
  std::string PlanetListText;
  // Where Save appends: \asteroid\Planets_from_<the event file last chosen>.
  std::string PlanetListFileName;

  // Puts the list into the text box.
  void ShowList();

 public slots:
  void mnuCopy_Click();
  void mnuPrint_Click();
  void mnuSave_Click();
  void mnuHelp_Click();
  void mnuExit_Click();

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void Form_Activate();
};

// The planet list of the selection window's event file for the site of its boxes: every
// accepted event of the file through the criteria; the list grows in the window after
// each event; Cancel reading stops it. Nothing is shown when no file was opened.
void ListPlanetEvents(frmSelectEvent& selection);

}  // namespace tarven
