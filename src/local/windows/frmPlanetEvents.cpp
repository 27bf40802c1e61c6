/*
 * Builds the "Planetary occultations" window and fills it from a run over the selection window's
 * event file. One window at a time is tracked through a guarded pointer: the constructor sets it,
 * the destructor clears it, and Get makes a hidden window only when none exists. ListPlanetEvents
 * checks the site boxes, resets the list to a heading, and then appends each accepted event's
 * lines and redraws the box. Form_Activate takes the save file name from the settings again on
 * each activation and before each Save.
 */
#include "local/windows/frmPlanetEvents.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

#include "app/settings.h"
#include "common/files.h"
#include "common/project.h"
#include "common/prompts.h"
#include "common/text.h"
#include "common/windows/centre_on_show.h"
#include "common/windows/help.h"
#include "common/windows/report_text.h"
#include "common/windows/shortcut_keys.h"
#include "display/windows/frmSelectEvent.h"
#include "local/event_summary.h"
#include "local/planet_contacts.h"
#include "components/site_coordinates.h"

namespace tarven {

namespace {
// A QPointer turns null when its window is destroyed, so Instance returns null rather than a
// dangling pointer.
QPointer<frmPlanetEvents> g_planets;
}  // namespace

frmPlanetEvents* frmPlanetEvents::Instance() { return g_planets; }

frmPlanetEvents* frmPlanetEvents::Get() {
  // The constructor stores itself in g_planets, so the result of new need not be kept; nothing
  // here shows the window.
  if (!g_planets) new frmPlanetEvents;
  return g_planets;
}

frmPlanetEvents::frmPlanetEvents(QWidget* parent) : QWidget(parent, Qt::Window) {
  g_planets = this;
  setObjectName("frmPlanetEvents");
  CentreWhenFirstShown(this);
  setWindowTitle("Planetary occultations");
  AttachHelp(this, kHelpTopic);
  CloseWithEscape(this);
  auto* outer = new QVBoxLayout(this);
  menuBar = new QMenuBar(this);
  menuBar->setObjectName("menuBar");
  mnuWith = menuBar->addMenu("&With predictions...    ");
  mnuWith->setObjectName("mnuWith");
  mnuCopy = mnuWith->addAction("&Copy", this, &frmPlanetEvents::mnuCopy_Click);
  mnuCopy->setObjectName("mnuCopy");
  mnuCopy->setShortcut(QKeySequence("Ctrl+C"));
  mnuPrint = mnuWith->addAction("&Print   ", this, &frmPlanetEvents::mnuPrint_Click);
  mnuPrint->setObjectName("mnuPrint");
  mnuPrint->setShortcut(QKeySequence("Ctrl+P"));
  mnuPrint->setVisible(Project().PrinterPresent);  // as every report window: no printer, no Print
  mnuSave = mnuWith->addAction("&Save     ", this, &frmPlanetEvents::mnuSave_Click);
  mnuSave->setObjectName("mnuSave");
  mnuSave->setShortcut(QKeySequence("Ctrl+S"));
  mnuHelp = menuBar->addAction("&Help     ", this, &frmPlanetEvents::mnuHelp_Click);
  mnuHelp->setObjectName("mnuHelp");
  mnuExit = menuBar->addAction("E&xit", this, &frmPlanetEvents::mnuExit_Click);
  mnuExit->setObjectName("mnuExit");
  outer->setMenuBar(menuBar);
  txtPlanet = new QPlainTextEdit(this);
  txtPlanet->setObjectName("txtPlanet");
  txtPlanet->setReadOnly(true);
  txtPlanet->setLineWrapMode(QPlainTextEdit::NoWrap);
  QFont f("Courier New");
  f.setStyleHint(QFont::Monospace);
  f.setPointSizeF(8.25);
  txtPlanet->setFont(f);
  outer->addWidget(txtPlanet);
  resize(617, 258);  // 9255 x 3870 twips
  // Run once here so that the Save caption names the file before the window is first activated.
  Form_Activate();
}

frmPlanetEvents::~frmPlanetEvents() {
  // A window made later overwrites g_planets, so destroying an older one must not clear the newer
  // one.
  if (g_planets == this) g_planets = nullptr;
}

// The whole text is replaced each time; during a run this redraws the full list after every event.
void frmPlanetEvents::ShowList() { txtPlanet->setPlainText(QLatin1Text(PlanetListText)); }

void frmPlanetEvents::Form_Activate() {
  // Derived from the event file last chosen in the settings, so a choice made in another window
  // shows up at the next activation.
  PlanetListFileName = tarven::PlanetListFileName(GetINIValueWhole("Default Asteroid Search", "Last file name"));
  mnuSave->setText(QLatin1Text("&Save in " + PlanetListFileName));
}

void frmPlanetEvents::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Only gaining activation triggers this; losing it does nothing.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) Form_Activate();
}

void frmPlanetEvents::mnuCopy_Click() { CopyReport(txtPlanet, PlanetListText); }

void frmPlanetEvents::mnuPrint_Click() { PrintReport(txtPlanet, PlanetListText, "Print planetary occultations"); }

void frmPlanetEvents::mnuSave_Click() {
  // The target is read again just before writing, in case the settings changed while this window
  // stayed active.
  Form_Activate();
  // Saves the selected part of the box when there is a selection, and otherwise the whole list.
  std::string text = SelectedReportText(txtPlanet);
  if (text.empty()) text = PlanetListText;
  std::string error;
  if (!AppendToFile(PlanetListFileName, text + "\r\n", &error))
    Prompts().Message("The list could not be saved to " + PlanetListFileName + "\n" + error, "", Icon::Warning);
  // The selection is cleared whether or not the write succeeded, so the next Save takes the whole
  // list unless text is selected again.
  ClearReportSelection(txtPlanet);
}

void frmPlanetEvents::mnuHelp_Click() { ShowHelp(kHelpTopic); }
// Only hides the window: the window and its list survive, and Get returns the same window for the
// next run.
void frmPlanetEvents::mnuExit_Click() { hide(); }

void ListPlanetEvents(frmSelectEvent& selection) {
  // The list is computed for the site of the boxes: blank site boxes, and boxes the run
  // would read as another value, are refused before anything changes.
  frmSelectEvent::Run run;
  run.siteUse = "the list of planetary occultations";
  if (!selection.BoxesSound(CriteriaUse::Run, run.siteUse)) return;
  frmPlanetEvents* w = frmPlanetEvents::Get();
  const std::string longitude = Latin1Text(selection.txtLong->text());
  const std::string latitude = Latin1Text(selection.txtLat->text());
  // Starts the list again from a heading built from the boxes, which discards the previous run's
  // list.
  w->PlanetListText = PlanetListHeading(longitude, latitude);
  Summary().SummaryCount = 0;  // the run reads the file as a summary would
  // Lets the callback and the code after the run detect that the window was destroyed during the
  // run.
  QPointer<frmPlanetEvents> window(w);
  // Captures by reference; this is sound because run, selection and window all outlive
  // RunOverEventFile below, the only place the callback is used.
  run.onAccepted = [&](const CurrentEvent& ev, const ReadEventResult&) {
    // The site as the boxes hold it now: a change during the run applies from the next event.
    if (!window) return false;
    window->PlanetListText +=
        PlanetEventLines(ev, EastLongitude180(Val(Latin1Text(selection.txtLong->text()))),
                         Val(Latin1Text(selection.txtLat->text())));
    window->ShowList();
    return true;
  };
  // Nothing is shown when the run fails or the window is gone; with no accepted event the window
  // still shows the heading alone.
  if (!selection.RunOverEventFile(run) || !window) return;
  window->ShowList();
  window->show();
  window->raise();
}

}  // namespace tarven
