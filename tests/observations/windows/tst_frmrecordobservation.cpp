// The record window driven without a person: New and its defaults, the list commands
// and sorts, the flag boxes and formats, report files opened and saved, the question on
// closing, the plot command, help, and the controls of windows still to come.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <filesystem>
#include <functional>

#include "common/files.h"
#include "common/project.h"
#include "common/prompts.h"
#include "common/text.h"
#include "common/windows/help.h"
#include "common/windows/qt_prompts.h"
#include "observations/report_file.h"
#include "observations/windows/frmRecordObservation.h"
#include "reduction/windows/frmPlotObservations.h"
#include "support/pasted_text.h"
#include "support/temp_folder.h"

using namespace tarven;
namespace fs = std::filesystem;

namespace {

// A value as a report field writes it, with `decimals` decimals.
double FixedValue(double v, int decimals) { return Val(FormatFixed(v, decimals)); }

std::string Fixture(const char* name) { return *ReadFile(testing::TestData(std::string("observations/") + name)); }

// The question before the observer's details typed and not added or replaced are dropped.
const std::string kDropObserverQuestion =
    "You have changed data, and it has not been saved.\nDo you wish to drop the observer's details typed, which are "
    "not added to the list or replaced in it?";

QString Row(frmRecordObservation* w, int i) { return w->lstObs->item(i)->text(); }

// The texts of the window's boxes and lists and its ticks, in the window's order.
QStringList BoxTexts(frmRecordObservation* w) {
  QStringList out;
  for (QLineEdit* e : w->findChildren<QLineEdit*>()) out << e->text();
  for (QCheckBox* c : w->findChildren<QCheckBox*>()) out << (c->isChecked() ? "1" : "0");
  return out;
}

QStringList Numbers(frmRecordObservation* w) {
  QStringList out;
  for (int i = 0; i < w->lstObs->count(); ++i) out << Row(w, i).left(3);
  return out;
}

void FillObserver(frmRecordObservation* w, const QString& name) {
  w->txtName->setText(name);
  w->txtLongD->setText("143");
  w->txtLongM->setText("50");
  w->txtLongS->setText("12.34");
  w->txtLatD->setText("-37");
  w->txtLatM->setText("33");
  w->txtLatS->setText("45");
  w->txtTdH->setText("12");
  w->txtTdM->setText("34");
  w->txtTdS->setText("56.78");
  w->txtTrH->setText("12");
  w->txtTrM->setText("35");
  w->txtTrS->setText("2");
}

// The event details of a report the reduction can take: date, mid-time, the star's place,
// the object's motions, parallax, magnitudes and diameter.
void FillEvent(frmRecordObservation* w) {
  w->txtAsteroidNo->setText("14");
  w->txtAsteroid->setText("Irene");
  w->txtHr->setText("14");
  w->txtRAH->setText("12");
  w->txtRAM->setText("5");
  w->txtRAS->setText("7.123");
  w->txtDD->setText("-5");
  w->txtDM->setText("20");
  w->txtDS->setText("12.5");
  w->txtDRA->setText("-0.123");
  w->txtDDec->setText("4.56");
  w->txtParallax->setText("3.21");
  w->txtStarMag->setText("9.5");
  w->txtAsterMag->setText("11.2");
  w->txtDia->setText("152");
}

}  // namespace

class TestRecordWindow : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    folder_ = std::make_unique<testing::TempProgramFolder>();
    folder_->CopyFromSample("help");
    fs::create_directories(folder_->path() / "asteroid");
    prompts_ = std::make_unique<ScriptedPrompts>();
    Project().LargeScreen = false;
    Project().FitSigma = {};
    w_ = new frmRecordObservation;
    w_->Today = [] { return CivilDate{2023, 7, 10}; };
  }
  void cleanup() {
    delete w_.data();
    if (auto* h = CurrentHelpWindow()) delete h;
    prompts_.reset();
    folder_.reset();
  }

  void loadingStartsANewReport() {
    QVERIFY(prompts_->records().empty());
    QCOMPARE(w_->windowTitle(), QString("Record Observations"));
    QCOMPARE(w_->pos(), QPoint(0, 0));  // not a large screen: top left corner
    QCOMPARE(w_->txtParallax->text(), QString("8.794"));
    QCOMPARE(w_->cmbDatum->currentText(), QString("?"));
    QVERIFY(!w_->fraPlanets->isVisibleTo(w_));
    QVERIFY(!w_->fraDMdec->isVisibleTo(w_) && !w_->fraDecDeg->isVisibleTo(w_));
    QVERIFY(!w_->txtAltFeet->isVisibleTo(w_) && !w_->lblMagDrop->isVisibleTo(w_));
    QVERIFY(w_->optFormat[0]->isChecked() && w_->optHeight[0]->isChecked() && w_->optObject[0]->isChecked());
    QCOMPARE(w_->mnuUpdate->isVisible(), false);
    QCOMPARE(w_->mnuAdd->isVisible(), true);
    QCOMPARE(w_->cmdAdd->text(), QString("&Add as new record"));
    QVERIFY(!(w_->windowFlags() & Qt::WindowMaximizeButtonHint));
    // On a large screen the window is centred.
    Project().LargeScreen = true;
    QPointer<frmRecordObservation> centred = new frmRecordObservation;
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QVERIFY(std::abs(centred->frameGeometry().center().x() - screen.center().x()) <= 4);
    delete centred.data();
  }

  void newFillsTheDefaults() {
    FillObserver(w_, "A");
    w_->cmdAdd->click();
    w_->txtHr->setText("5");
    w_->txtStar->setText("SAO 1");
    w_->txtAsteroid->setText("Eros");
    w_->cmbDatum->setCurrentIndex(0);
    w_->cmbTime->setCurrentIndex(0);
    w_->cmbStability->setCurrentIndex(2);
    w_->cmbEvent->setCurrentIndex(3);
    w_->cmbPlotCode->setCurrentIndex(2);
    w_->txtAxes->setText("150 x 120 km");
    w_->chkMiss->setChecked(true);
    w_->setWindowTitle("Record of observations of old.OBS");
    w_->Today = [] { return CivilDate{2024, 3, 9}; };
    // The observer's choices and the event's details changed: New asks first, as closing
    // does; Yes drops the observer's, No discards the event's.
    prompts_->AnswerNext(Answer::Yes);
    prompts_->AnswerNext(Answer::No);
    w_->mnuNew->trigger();
    QCOMPARE(prompts_->records().size(), size_t(2));
    QCOMPARE(prompts_->records()[0].text, kDropObserverQuestion);
    QCOMPARE(prompts_->last()->text, std::string("Do you want to save the data?"));
    QCOMPARE(w_->txtYear->text(), QString("2024"));
    QCOMPARE(w_->txtMonth->text(), QString("3"));
    QCOMPARE(w_->txtDay->text(), QString("9"));
    QCOMPARE(w_->txtParallax->text(), QString("8.794"));
    QCOMPARE(w_->cmbDatum->currentText(), QString("?"));
    QCOMPARE(w_->cmbCatalogue->currentText(), QString("Hipparcos"));
    QCOMPARE(w_->cmbTelescope->currentIndex(), 0);
    QCOMPARE(w_->cmbTime->currentText(), QString("Video + audio time signal"));
    QCOMPARE(w_->cmbStability->currentText(), QString("Steady"));
    QCOMPARE(w_->cmbTransparency->currentText(), QString("Clear"));
    QCOMPARE(w_->cmbPlanet->currentIndex(), -1);
    QCOMPARE(w_->cmbMoon->currentIndex(), -1);
    for (QCheckBox* c : {w_->chk2nd, w_->chkMiss, w_->chkCloudy, w_->chkPredicted}) QVERIFY(!c->isChecked());
    QCOMPARE(w_->lstObs->count(), 0);
    const QStringList kept = {"txtYear", "txtMonth", "txtDay", "txtParallax"};
    for (QLineEdit* e : w_->findChildren<QLineEdit*>()) {
      if (qobject_cast<QComboBox*>(e->parentWidget()) || kept.contains(e->objectName())) continue;
      QVERIFY2(e->text().isEmpty(), qPrintable(e->objectName()));
    }
    // New leaves the method and plot code. The previous report's solution text goes, and
    // so does its name in the caption.
    QCOMPARE(w_->cmbEvent->currentIndex(), 3);
    QCOMPARE(w_->cmbPlotCode->currentIndex(), 2);
    QCOMPARE(w_->txtAxes->text(), QString());
    QCOMPARE(w_->windowTitle(), QString("Record Observations"));
    QVERIFY(w_->txtHipparcos->isVisibleTo(w_) && !w_->txtStar->isVisibleTo(w_));
    QVERIFY(!w_->DataEdited);
    QVERIFY(!w_->UnsavedChanges());
    // Nothing is left to save: closing afterwards asks nothing.
    prompts_->Clear();
    w_->show();
    QVERIFY(w_->close());
    QVERIFY(prompts_->records().empty());
  }

  void addOnAnEmptyFormSaysWhatIsMissing() {
    w_->cmdAdd->click();
    QCOMPARE(w_->lstObs->count(), 0);
    QCOMPARE(prompts_->messages().size(), size_t(1));
    QVERIFY(prompts_->messages()[0].find("the observer's fields are empty") != std::string::npos);
    QVERIFY(prompts_->messages()[0].find("the site (longitude and latitude)") != std::string::npos);
    QCOMPARE(w_->focusWidget(), w_->txtName);
    QVERIFY(!w_->UnsavedChanges());
    // Anything of an observer is enough: a name alone (a report still being typed), or a
    // site in the format chosen.
    w_->txtName->setText("A. Observer");
    w_->cmdAdd->click();
    QCOMPARE(w_->lstObs->count(), 1);
    prompts_->AnswerNext(Answer::No);  // not saved
    w_->mnuNew->trigger();
    w_->optFormat[2]->click();
    w_->txtLongDecDeg->setText("143.5");
    w_->cmdAdd->click();
    QCOMPARE(w_->lstObs->count(), 1);
    QCOMPARE(prompts_->messages().size(), size_t(1));
    // A tick of "Miss" or "Not seen", or a free text, is a report of its own: the line is
    // added with its flag and text, name, site and times left empty.
    struct {
      QCheckBox* tick;
      const char* text;
      char dFlag;
    } cases[] = {{w_->chkCloudy, "Clouded out at the site", 'C'},
                 {w_->chkCloudy, "", 'C'},
                 {w_->chkMiss, "", 'M'},
                 {nullptr, "Telescope failed", 'D'}};
    for (const auto& c : cases) {
      prompts_->AnswerNext(Answer::No);
      w_->mnuNew->trigger();
      if (c.tick) c.tick->click();
      w_->txtText->setText(c.text);
      w_->cmdAdd->click();
      QCOMPARE(prompts_->messages().size(), size_t(1));
      QCOMPARE(w_->lstObs->count(), 1);
      const std::string line = Latin1Text(w_->lstObs->item(0)->text());
      QCOMPARE(line[83], c.dFlag);
      QCOMPARE(Trim(line.substr(3, 37)), std::string());
      QVERIFY(line.find(c.text) != std::string::npos);
    }
  }

  void addDeleteUpdateMoveRenumber() {
    FillObserver(w_, "A");
    w_->chkMiss->click();
    w_->cmbWeightD->setCurrentIndex(3);
    w_->cmdAdd->click();
    QCOMPARE(w_->lstObs->count(), 1);
    QCOMPARE(Row(w_, 0).size(), 149);
    QVERIFY(Row(w_, 0).startsWith("  1A "));
    // The form is cleared for the next observer, and no line is selected (Replace would
    // write the empty form over it).
    QCOMPARE(w_->lstObs->currentRow(), -1);
    QCOMPARE(w_->cmdEdit->text(), QString("Update selected &record"));
    QCOMPARE(w_->cmdDelete->text(), QString("&Delete selected record"));
    QCOMPARE(w_->cmdAdd->text(), QString("&Add as Record #2"));
    for (QLineEdit* e : {w_->txtName, w_->txtLongD, w_->txtLongS, w_->txtLatD, w_->txtTdH, w_->txtTdS, w_->txtTrS})
      QVERIFY2(e->text().isEmpty(), qPrintable(e->objectName()));
    QVERIFY(!w_->chkMiss->isChecked());
    QCOMPARE(w_->cmbWeightD->currentIndex(), 0);
    QVERIFY(w_->UnsavedChanges() && w_->DataEdited);
    // A second Add finds nothing to add: the observer is not added twice.
    w_->cmdAdd->click();
    QCOMPARE(w_->lstObs->count(), 1);
    QCOMPARE(prompts_->messages().size(), size_t(1));
    QVERIFY(prompts_->messages()[0].find("the observer's fields are empty") != std::string::npos);
    // Selecting the line shows it again, as written.
    w_->lstObs->setCurrentRow(0);
    QCOMPARE(w_->txtLongS->text(), QString("12.3"));
    QCOMPARE(w_->txtLongD->text(), QString("+143"));
    QCOMPARE(w_->cmdEdit->text(), QString("&Replace Record #1"));
    QCOMPARE(w_->cmdDelete->text(), QString("&Delete Record #1"));

    FillObserver(w_, "B");
    w_->cmdAdd->click();
    FillObserver(w_, "C");
    w_->cmdAdd->click();
    QCOMPARE(Numbers(w_), (QStringList{"  1", "  2", "  3"}));

    // Deleting line 2 selects line 1; the next Add is numbered 3 again.
    w_->lstObs->setCurrentRow(1);
    QCOMPARE(w_->txtName->text(), QString("B"));
    prompts_->AnswerNext(Answer::Cancel);
    w_->cmdDelete->click();
    QCOMPARE(w_->lstObs->count(), 3);
    QCOMPARE(prompts_->last()->text, "Do you want to delete this record?\n\n" + Row(w_, 1).toStdString());
    QCOMPARE(prompts_->last()->buttons, Buttons::OKCancel);
    QCOMPARE(prompts_->last()->defaultAnswer, Answer::Cancel);
    prompts_->AnswerNext(Answer::OK);
    w_->cmdDelete->click();
    QCOMPARE(Numbers(w_), (QStringList{"  1", "  3"}));
    QCOMPARE(w_->lstObs->currentRow(), 0);
    QCOMPARE(w_->txtName->text(), QString("A"));
    FillObserver(w_, "D");
    w_->cmdAdd->click();
    QCOMPARE(Numbers(w_), (QStringList{"  1", "  3", "  3"}));

    // Update asks in file mode; No leaves the line, Yes replaces it with its number.
    w_->lstObs->setCurrentRow(2);
    w_->txtName->setText("E");
    prompts_->AnswerNext(Answer::No);
    w_->cmdEdit->click();
    QCOMPARE(prompts_->last()->text, std::string("Do you want to replace observation #  3?"));
    QCOMPARE(prompts_->last()->defaultAnswer, Answer::No);
    QVERIFY(Row(w_, 2).startsWith("  3D "));
    prompts_->AnswerNext(Answer::Yes);
    w_->cmdEdit->click();
    QVERIFY(Row(w_, 2).startsWith("  3E "));

    // Up on the first line and Down on the last do nothing; moves keep the numbers.
    w_->lstObs->setCurrentRow(0);
    w_->cmdUp->click();
    QCOMPARE(Numbers(w_), (QStringList{"  1", "  3", "  3"}));
    w_->lstObs->setCurrentRow(2);
    w_->cmdDown->click();
    QCOMPARE(Row(w_, 2).mid(3, 1), QString("E"));
    w_->cmdUp->click();
    QCOMPARE(w_->lstObs->currentRow(), 1);
    QCOMPARE(Row(w_, 1).mid(3, 1), QString("E"));
    w_->cmdDown->click();
    QCOMPARE(w_->lstObs->currentRow(), 2);
    QCOMPARE(Row(w_, 2).mid(3, 1), QString("E"));

    // Renumber: No changes nothing, Yes numbers by place.
    prompts_->AnswerNext(Answer::No);
    w_->cmdReNumber->click();
    QCOMPARE(Numbers(w_), (QStringList{"  1", "  3", "  3"}));
    prompts_->AnswerNext(Answer::Yes);
    w_->cmdReNumber->click();
    QCOMPARE(Numbers(w_), (QStringList{"  1", "  2", "  3"}));
    QCOMPARE(w_->cmdEdit->text(), QString("&Replace Record #3"));  // captions wait for the next selection
    QVERIFY(prompts_->AllScripted());
  }

  void movingSortingAndRenumberingLeaveTheReportUnchanged() {
    const fs::path file = folder_->Write("asteroid/r.OBS", Fixture("current.OBS"));
    prompts_->ChooseNext(file.string());
    w_->mnuOpen->trigger();
    QVERIFY(!w_->UnsavedChanges());
    w_->lstObs->setCurrentRow(1);
    w_->cmdUp->click();
    w_->cmdDown->click();
    w_->mnuSortByName->trigger();
    w_->mnuSortByNumber->trigger();
    prompts_->AnswerNext(Answer::Yes);
    w_->cmdReNumber->click();
    prompts_->AnswerNext(Answer::Cancel);
    w_->cmdDelete->click();
    QVERIFY(!w_->UnsavedChanges());
    QVERIFY(!w_->DataEdited);
    // Delete on an empty list asks nothing and marks the report changed.
    w_->mnuNew->trigger();
    prompts_->Clear();
    w_->cmdDelete->click();
    QVERIFY(prompts_->records().empty());
    QVERIFY(w_->UnsavedChanges() && w_->DataEdited);
  }

  void commandsWithoutASelectedLine() {
    FillObserver(w_, "A");
    w_->cmdAdd->click();
    w_->lstObs->setCurrentRow(-1);
    prompts_->Clear();
    w_->cmdDown->click();
    w_->cmdUp->click();
    QCOMPARE(w_->lstObs->count(), 1);
    w_->cmdEdit->click();
    w_->cmdDelete->click();
    QCOMPARE(w_->lstObs->count(), 1);
    QCOMPARE(prompts_->messages().size(), size_t(2));
    QVERIFY(prompts_->messages()[0].find("Select the record") != std::string::npos);
  }

  void sortsReorderWholeLines() {
    for (const char* name : {"adams", "Zed", "Brown"}) {
      FillObserver(w_, name);
      w_->cmdAdd->click();
    }
    // Numbers 2, 1, 3 after a move.
    w_->lstObs->setCurrentRow(1);
    w_->cmdUp->click();
    QCOMPARE(Numbers(w_), (QStringList{"  2", "  1", "  3"}));
    w_->lstObs->setCurrentRow(2);
    w_->txtName->setText("typed, not decoded again");
    w_->mnuSortByNumber->trigger();
    QCOMPARE(Numbers(w_), (QStringList{"  1", "  2", "  3"}));
    QCOMPARE(w_->lstObs->currentRow(), 2);
    QCOMPARE(w_->txtName->text(), QString("typed, not decoded again"));
    w_->mnuSortByName->trigger();
    QCOMPARE(Numbers(w_), (QStringList{"  3", "  2", "  1"}));  // Brown, Zed, adams
    // Lines of one site and one time all lie on one track: the distance sort keeps them.
    prompts_->Clear();
    w_->mnuSortByDistance->trigger();
    QCOMPARE(Numbers(w_), (QStringList{"  3", "  2", "  1"}));
    QVERIFY(prompts_->messages().empty());
  }

  void sortByDistanceOrdersTheTracksAcrossThePath() {
    // A star on the equator and an object without motion: the chords run east-west (along
    // X), so the lines are told apart by their north-south offsets, north first.
    struct {
      const char* name;
      const char* latitude;
    } sites[] = {{"Middle", "-37"}, {"North", "-36"}, {"South", "-38"}};
    for (auto& site : sites) {
      FillObserver(w_, site.name);
      w_->txtLatD->setText(site.latitude);
      w_->cmdAdd->click();
    }
    w_->mnuSortByDistance->trigger();
    QVERIFY(prompts_->messages().empty());
    QCOMPARE(Numbers(w_), (QStringList{"  2", "  1", "  3"}));
    auto* plot = dynamic_cast<frmPlotObservations*>(&w_->PlotWindow());
    QVERIFY(plot && plot->NorthSouth);
    const auto& d = Project().ChordDistance;
    QVERIFY(d.size() >= 3 && d[0] < d[1] && d[1] < d[2]);
  }

  void flagBoxesAreExclusive() {
    w_->chk2nd->click();
    w_->chkMiss->click();
    QVERIFY(w_->chkMiss->isChecked() && !w_->chk2nd->isChecked());
    w_->chkCloudy->click();
    QVERIFY(w_->chkCloudy->isChecked() && !w_->chkMiss->isChecked());
    w_->chkPredicted->click();
    QVERIFY(w_->chkPredicted->isChecked() && !w_->chkCloudy->isChecked());
    w_->chkPredicted->click();
    for (QCheckBox* c : {w_->chk2nd, w_->chkMiss, w_->chkCloudy, w_->chkPredicted}) QVERIFY(!c->isChecked());
  }

  void siteFormatsAndFeet() {
    // Switching shows the other boxes as they were; the codec converts on Add.
    w_->txtLongDecDeg->setText("151.208333");
    w_->txtLatDecDeg->setText("-33.5125");
    w_->optFormat[2]->click();
    QVERIFY(w_->fraDecDeg->isVisibleTo(w_) && !w_->fraDMdec->isVisibleTo(w_));
    QCOMPARE(w_->txtLongD->text(), QString());
    w_->optFormat[1]->click();
    QVERIFY(w_->fraDMdec->isVisibleTo(w_) && !w_->fraDecDeg->isVisibleTo(w_));
    w_->optFormat[2]->click();
    w_->optHeight[1]->click();
    QVERIFY(w_->txtAltFeet->isVisibleTo(w_));
    QVERIFY(!w_->optHeight[0]->isChecked() && w_->optFormat[2]->isChecked());
    w_->txtAltFeet->setText("1000");
    w_->txtName->setText("Sydney");
    w_->cmdAdd->click();
    QCOMPARE(Row(w_, 0).mid(41, 20), QString("+1511230.  -333045. "));
    QCOMPARE(Row(w_, 0).mid(62, 4), QString(" 305"));
    w_->lstObs->setCurrentRow(0);  // the line shown again, in all three formats
    QCOMPARE(w_->txtLongD->text(), QString("+151"));
    QCOMPARE(w_->txtLongMDecM->text(), QString("12.500"));
    QCOMPARE(w_->txtAlt->text(), QString(" 305"));
    QCOMPARE(w_->txtAltFeet->text(), QString("1001"));
    // Update shows what it converted, without decoding the line again.
    w_->txtLongDecDeg->setText("-12.1");
    prompts_->AnswerNext(Answer::Yes);
    w_->cmdEdit->click();
    QCOMPARE(w_->txtLongD->text(), QString("-12"));
    QCOMPARE(w_->txtLongM->text(), QString("6"));
    QCOMPARE(w_->txtLongS->text(), QString("0"));
    QCOMPARE(w_->txtAltFeet->text(), QString("1001"));
    QCOMPARE(w_->txtAlt->text(), QString("305"));
    w_->optFormat[0]->click();
    QVERIFY(!w_->fraDecDeg->isVisibleTo(w_) && !w_->fraDMdec->isVisibleTo(w_));
  }

  // A list with no entry chosen is set to its first entry (method, plot code), or written as
  // "no datum given"; a text typed that is none of its entries would be written as another
  // entry, and is refused naming the list.
  void listsWithoutAnEntryAreSetToTheFirst() {
    w_->cmbEvent->setCurrentIndex(-1);
    w_->cmbPlotCode->setEditText("");
    w_->cmbDatum->setEditText("");
    w_->txtName->setText("A");
    w_->cmdAdd->click();
    QCOMPARE(w_->cmbEvent->currentIndex(), 0);
    QCOMPARE(w_->cmbPlotCode->currentText(), QString("Plot both"));
    QCOMPARE(Row(w_, 0).mid(112, 2), QString("  "));
    QCOMPARE(Row(w_, 0).mid(66, 1), QString("*"));
    w_->txtName->setText("B");
    w_->cmbPlotCode->setEditText("nonsense");
    w_->cmdAdd->click();
    QCOMPARE(prompts_->messages(), std::vector<std::string>{"The plot code list holds \"nonsense\", which is none of "
                                                            "its entries: choose one of them.\n\nNothing was added to "
                                                            "the list."});
    QCOMPARE(w_->lstObs->count(), 1);
  }

  void closingAsksToSave() {
    prompts_->ChooseNext(folder_->Write("asteroid/has a file.OBS", Fixture("current.OBS")).string());
    w_->mnuOpen->trigger();
    FillObserver(w_, "A");
    w_->cmdAdd->click();
    w_->show();
    prompts_->AnswerNext(Answer::Cancel);
    QVERIFY(!w_->close());
    QVERIFY(w_->isVisible());
    QCOMPARE(w_->lstObs->count(), 5);
    // Yes opens Save As even when the report has a file; cancelling keeps the window.
    const fs::path file = folder_->path() / "asteroid" / "a.OBS";
    prompts_->AnswerNext(Answer::Yes);
    prompts_->ChooseNext(std::nullopt);
    QVERIFY(!w_->close());
    QVERIFY(w_->SaveCancelled());
    QCOMPARE(prompts_->last()->kind, ScriptedPrompts::Record::Kind::File);
    QCOMPARE(prompts_->last()->file.title, std::string("Specify file to write asteroid observations"));
    QCOMPARE(prompts_->last()->file.filter, std::string("OBS file (*.OBS)|*.OBS|All files (*.*)|*.*"));
    QVERIFY(!prompts_->last()->file.confirmOverwrite);
    // Asked again; saving lets it close.
    prompts_->AnswerNext(Answer::Yes);
    prompts_->ChooseNext(file.string());
    QVERIFY(w_->close());
    QVERIFY(fs::exists(file));
    QVERIFY(prompts_->AllScripted());
  }

  void changesOfTheEventOrTheFitAreNotDroppedSilently() {
    // An event detail or a fit value changed, the observer list untouched: quitting, New
    // and Open ask first, as for a changed list; Cancel keeps the report as it is.
    const fs::path report = folder_->Write("asteroid/current.OBS", Fixture("current.OBS"));
    struct {
      const char* what;
      std::function<void()> change;
    } changes[] = {
        {"an event detail", [&] { w_->txtAsteroid->setText("Changed"); }},
        {"the parallax", [&] { w_->txtParallax->setText("9.5"); }},
        {"a fit value",
         [&] {
           FitControls fit = w_->PlotWindow().Fit();
           fit.Major = "171.5";
           w_->PlotWindow().SetFit(fit);
         }},
        {"the fit quality",
         [&] {
           FitControls fit = w_->PlotWindow().Fit();
           fit.Quality = 4;
           w_->PlotWindow().SetFit(fit);
         }},
    };
    struct {
      const char* what;
      std::function<bool()> run;  // true when the window still holds the report
    } commands[] = {
        {"quit", [&] { return !w_->close(); }},
        {"New", [&] { w_->mnuNew->trigger(); return w_->ReportFileName() == report.string(); }},
        {"Open", [&] { w_->mnuOpen->trigger(); return w_->ReportFileName() == report.string(); }},
    };
    w_->show();
    for (const auto& change : changes) {
      for (const auto& command : commands) {
        const QByteArray trace = QByteArray(change.what) + ", " + command.what;
        w_->mnuNew_Click();  // New as the window itself runs it: the changes go unasked
        prompts_->ChooseNext(report.string());
        w_->mnuOpen->trigger();
        QCOMPARE(w_->ReportFileName(), report.string());
        change.change();
        prompts_->Clear();
        prompts_->AnswerNext(Answer::Cancel);
        QVERIFY2(command.run(), trace.constData());
        QVERIFY2(prompts_->records().size() == 1, trace.constData());
        QCOMPARE(prompts_->last()->text, std::string("Do you want to save the data?"));
        QCOMPARE(prompts_->last()->buttons, Buttons::YesNoCancel);
        QCOMPARE(w_->lstObs->count(), 4);
        QVERIFY(prompts_->AllScripted() && prompts_->QueuesEmpty());
      }
    }
    // No discards the changes; the report just opened, or just saved, asks nothing.
    prompts_->Clear();
    prompts_->AnswerNext(Answer::No);
    w_->mnuNew->trigger();
    QCOMPARE(prompts_->records().size(), size_t(1));
    QCOMPARE(w_->lstObs->count(), 0);
    prompts_->ChooseNext(report.string());
    w_->mnuOpen->trigger();
    w_->txtAsteroid->setText("Saved");
    w_->mnuSave->trigger();
    prompts_->Clear();
    QVERIFY(w_->close());
    QVERIFY(prompts_->records().empty());
  }

  void anObserverTypedAndNotAddedIsNotDroppedSilently() {
    // An observer line typed and not yet added, or a change of the selected line not yet
    // replaced (or one Replace would refuse): Exit, the close box, New and Open ask first,
    // though the report itself is unchanged; No keeps the window and what was typed. Escape
    // leaves the window open.
    const fs::path report = folder_->Write("asteroid/current.OBS", Fixture("current.OBS"));
    struct {
      const char* what;
      std::function<void()> type;
    } typed[] = {
        {"a new observer", [&] { QTest::keyClicks(w_->txtName, "New observer"); }},
        {"a changed line",
         [&] {
           prompts_->ChooseNext(report.string());
           w_->mnuOpen->trigger();
           w_->txtTdS->selectAll();
           QTest::keyClicks(w_->txtTdS, "1.5");
         }},
        {"a flag",
         [&] {
           prompts_->ChooseNext(report.string());
           w_->mnuOpen->trigger();
           w_->chkMiss->click();
         }},
        // Replace would refuse it, though the line without it is the line.
        {"a tab pasted after the name",
         [&] {
           prompts_->ChooseNext(report.string());
           w_->mnuOpen->trigger();
           QVERIFY(testing::PasteInto(w_->txtName, w_->txtName->text() + "\t"));
         }},
    };
    struct {
      const char* what;
      std::function<void()> run;
    } commands[] = {
        {"Escape", [&] { QTest::keyClick(w_->txtName, Qt::Key_Escape); }},
        {"Exit", [&] { w_->mnuExit->trigger(); }},
        {"the close box",
         [&] {
           QCloseEvent close;
           QApplication::sendEvent(w_, &close);
         }},
        {"New", [&] { w_->mnuNew->trigger(); }},
        {"Open", [&] { w_->mnuOpen->trigger(); }},
    };
    w_->show();
    for (const auto& t : typed) {
      for (const auto& command : commands) {
        const QByteArray trace = QByteArray(t.what) + ", " + command.what;
        w_->mnuNew_Click();  // New as the window itself runs it: what was typed goes unasked
        t.type();
        const QStringList before = BoxTexts(w_);
        const std::vector<std::string> lines = w_->Lines();
        const bool escape = QByteArray(command.what) == "Escape";
        prompts_->Clear();
        if (!escape) prompts_->AnswerNext(Answer::No);
        command.run();
        QCoreApplication::processEvents();
        if (escape) {
          QVERIFY2(prompts_->records().empty(), trace.constData());
        } else {
          QVERIFY2(prompts_->records().size() == 1, trace.constData());
          QCOMPARE(prompts_->last()->text, kDropObserverQuestion);
          QCOMPARE(prompts_->last()->defaultAnswer, Answer::No);
        }
        QVERIFY2(w_->isVisible(), trace.constData());
        QVERIFY2(BoxTexts(w_) == before, trace.constData());
        QVERIFY2(w_->Lines() == lines, trace.constData());
        QVERIFY2(prompts_->AllScripted() && prompts_->QueuesEmpty(), trace.constData());
      }
    }
    // Yes drops them; the report itself unchanged, nothing more is asked before the file
    // dialog, and what Open shows holds nothing typed: New asks nothing.
    prompts_->Clear();
    prompts_->AnswerNext(Answer::Yes);
    prompts_->ChooseNext(report.string());
    w_->mnuOpen->trigger();
    QCOMPARE(prompts_->records().size(), size_t(2));
    QCOMPARE(prompts_->records()[0].text, kDropObserverQuestion);
    QCOMPARE(prompts_->last()->kind, ScriptedPrompts::Record::Kind::File);
    w_->mnuNew->trigger();
    QCOMPARE(prompts_->records().size(), size_t(2));
    // Replaced, the change is the list's: the question to save, not this one.
    prompts_->ChooseNext(report.string());
    w_->mnuOpen->trigger();
    QTest::keyClicks(w_->txtTdS, "1");
    prompts_->AnswerNext(Answer::Yes);  // "Do you want to replace observation # ...?"
    w_->cmdEdit->click();
    prompts_->Clear();
    prompts_->AnswerNext(Answer::Cancel);
    QVERIFY(!w_->close());
    QCOMPARE(prompts_->records().size(), size_t(1));
    QCOMPARE(prompts_->last()->text, std::string("Do you want to save the data?"));
    QVERIFY(prompts_->AllScripted() && prompts_->QueuesEmpty());
    // Typed back in another form of the same line (a blank after the name, a decimal the
    // seconds do not keep), nothing would be replaced: nothing is asked.
    prompts_->Clear();
    prompts_->AnswerNext(Answer::No);  // the report replaced above need not be saved
    prompts_->ChooseNext(report.string());
    w_->mnuOpen->trigger();
    QCOMPARE(w_->txtTdS->text(), QString("56.78"));
    w_->txtName->setText(w_->txtName->text() + " ");
    w_->txtTdS->setText("56.780");
    prompts_->Clear();
    QVERIFY(w_->close());
    QVERIFY(prompts_->records().empty());
  }

  void closingWithoutChangesAsksNothing() {
    w_->show();
    QVERIFY(w_->close());
    QVERIFY(prompts_->records().empty());
  }

  void openShowsTheReportAndSavesItByteForByte() {
    const fs::path file = folder_->Write("asteroid/current.OBS", Fixture("current.OBS"));
    prompts_->ChooseNext(file.string());
    w_->mnuOpen->trigger();
    QCOMPARE(prompts_->last()->file.title, std::string("Specify file to read asteroid observations"));
    QCOMPARE(prompts_->last()->file.filter, std::string("Observation file (*.OBS)|*.OBS|All files (*.*)|*.*"));
    QVERIFY(prompts_->last()->file.mustExist);
    QCOMPARE(prompts_->messages().size(), size_t(0));
    QCOMPARE(w_->windowTitle(), QString("Record of observations of current.OBS"));
    QCOMPARE(QString::fromStdString(w_->ReportFileName()), QString::fromStdString(file.string()));
    QCOMPARE(w_->txtAsteroidNo->text(), QString("   433"));
    QCOMPARE(w_->txtMonth->text(), QString(" 7"));
    QCOMPARE(w_->cmbCatalogue->currentText(), QString("Hipparcos"));
    QCOMPARE(w_->txtHipparcos->text(), QString("12345"));
    QCOMPARE(w_->txtParallax->text(), QString("  8.794"));
    QCOMPARE(w_->lstObs->count(), 4);
    QCOMPARE(w_->lstObs->currentRow(), 0);
    QCOMPARE(w_->txtName->text(), QString("J. Smith, Ballarat, Australia"));
    QCOMPARE(w_->cmbTelescope->currentText(), QString("Schmidt-Cassegrain"));
    QVERIFY(!w_->UnsavedChanges() && !w_->DataEdited);
    QCOMPARE(w_->LastEdited, std::string("2023  7  8"));
    const FitControls fit = w_->PlotWindow().Fit();
    QCOMPARE(fit.Quality, 3);
    QCOMPARE(QString::fromStdString(fit.Major), QString("18.0"));
    QVERIFY(!fit.MultipleStarShown);
    // The plot window opened with the report has reduced and drawn it: the chord count
    // and the geocentric offsets of the fitted centre (X 1.5, Y -2.0) are its own.
    auto* plot = dynamic_cast<frmPlotObservations*>(&w_->PlotWindow());
    QVERIFY(plot && !plot->NotReduced());
    QCOMPARE(w_->NumberOfChords, 2);
    QCOMPARE(w_->GeocentricX, plot->PlotGeocentricX - 1.5f);
    QCOMPARE(w_->GeocentricY, plot->PlotGeocentricY - 2.0f);

    // Saved on the day it was written, the report comes back byte for byte but for the
    // third line, which describes the drawing: its reference time and offsets.
    const fs::path copy = folder_->path() / "asteroid" / "copy.OBS";
    prompts_->ChooseNext(copy.string());
    w_->mnuSaveAs->trigger();
    QVERIFY(!w_->SaveCancelled());
    auto saved = SplitLines(folder_->Read("asteroid/copy.OBS"));
    auto fixture = SplitLines(Fixture("current.OBS"));
    QCOMPARE(saved.size(), fixture.size());
    for (size_t i = 0; i < saved.size(); ++i)
      if (i != 2) QCOMPARE(QString::fromStdString(saved[i]), QString::fromStdString(fixture[i]));
    QCOMPARE(Val(saved[2].substr(3, 9)), static_cast<double>(FixedValue(plot->PlotGeocentricT(), 6)));
    QCOMPARE(Val(saved[2].substr(13, 8)), static_cast<double>(FixedValue(w_->GeocentricX, 1)));
    QCOMPARE(saved[2].substr(136, 5), std::string("N = 2"));
    QCOMPARE(w_->windowTitle(), QString("Record of observations of copy.OBS"));
    // Save writes to the same file without asking; reopening and saving changes nothing.
    const std::string first = folder_->Read("asteroid/copy.OBS");
    prompts_->Clear();
    w_->mnuSave->trigger();
    QVERIFY(prompts_->records().empty());
    prompts_->ChooseNext(copy.string());
    w_->mnuOpen->trigger();
    w_->mnuSave->trigger();
    QCOMPARE(folder_->Read("asteroid/copy.OBS"), first);

    // A changed report gets today's date as its last change.
    w_->Today = [] { return CivilDate{2024, 3, 9}; };
    w_->lstObs->setCurrentRow(2);
    w_->cmdAdd->click();
    w_->mnuSave->trigger();
    const auto lines = SplitLines(folder_->Read("asteroid/copy.OBS"));
    QCOMPARE(QString::fromStdString(lines[0].substr(127)), QString("2024  3  9  2024  3  9"));
    QCOMPARE(lines.size(), size_t(8));
    for (const auto& l : lines) QCOMPARE(l.size(), size_t(149));
    QVERIFY(!w_->UnsavedChanges());
    QVERIFY(w_->DataEdited);  // saving keeps it
  }

  void aLineIsWrittenBackWithTheValuesTheReaderTook() {
    // Fields the reader takes in forms the window's encoder did not keep: an accuracy with
    // an exponent ("2e1" became "2e1.", refused on the next opening), seconds with more
    // decimals than the writer gives (cut), a time shift of five digits (lost its first two).
    std::string text = Fixture("current.OBS");
    auto put = [&](size_t column, const std::string& t) { text.replace(3 * 151 + column - 1, t.size(), t); };
    put(85, " 2e1");
    put(104, "9e9 ");
    put(48, "1.25");
    put(79, "5.678");
    put(115, "12345");
    const fs::path file = folder_->Write("asteroid/exponents.OBS", text);
    prompts_->ChooseNext(file.string());
    w_->mnuOpen->trigger();
    QVERIFY2(prompts_->messages().empty(), prompts_->messages().empty() ? "" : prompts_->messages()[0].c_str());
    // Replace with nothing changed, then Save: the line reads again with the same values.
    w_->lstObs->setCurrentRow(0);
    prompts_->AnswerNext(Answer::Yes);  // "Do you want to replace observation #  1"
    w_->cmdEdit->click();
    QVERIFY(w_->UnsavedChanges());
    prompts_->Clear();
    w_->mnuSave->trigger();
    prompts_->ChooseNext(file.string());
    w_->mnuOpen->trigger();
    QVERIFY2(prompts_->messages().empty(), prompts_->messages().empty() ? "" : prompts_->messages()[0].c_str());
    const std::string line = Row(w_, 0).toStdString();
    QCOMPARE(Val(line.substr(84, 4)), 20.0);
    QCOMPARE(Val(line.substr(103, 4)), 9e9);
    QCOMPARE(Val(line.substr(47, 4)), 1.25);
    QCOMPARE(Val(line.substr(78, 5)), 5.678);
    QCOMPARE(Val(line.substr(114, 5)), 12345.0);
  }

  void openingAFileThatIsNoReportChangesNothing() {
    FillObserver(w_, "Kept");
    w_->cmdAdd->click();
    w_->lstObs->setCurrentRow(0);
    w_->setWindowTitle("Record of observations of kept.OBS");
    const std::string h1 = SplitLines(Fixture("current.OBS"))[0];
    for (const std::string& text :
         {std::string(), std::string("\x7f\x45\x4c\x46\x02\x01", 6), h1 + "\r\n" + h1 + "\r\n" + h1 + "\r\n"}) {
      const fs::path bad = folder_->Write("asteroid/bad.OBS", text);
      prompts_->Clear();
      prompts_->AnswerNext(Answer::No);  // the report's changes need not be saved first
      prompts_->ChooseNext(bad.string());
      w_->mnuOpen->trigger();
      QCOMPARE(prompts_->messages().size(), size_t(1));
      QCOMPARE(prompts_->last()->icon, Icon::Error);
      QVERIFY(prompts_->last()->text.find("cannot be opened") != std::string::npos);
      QVERIFY(prompts_->last()->text.find("unchanged") != std::string::npos);
      QCOMPARE(w_->lstObs->count(), 1);
      QCOMPARE(w_->txtName->text(), QString("Kept"));
      QCOMPARE(w_->windowTitle(), QString("Record of observations of kept.OBS"));
      QVERIFY(w_->ReportFileName().empty());
      QVERIFY(w_->UnsavedChanges());
    }
    // Damaged reports: junk before the first header line, a file cut short, a field that
    // holds no number. Refused before anything changes, the message naming the line.
    std::string field = Fixture("current.OBS");
    field.replace(3 * 151 + 78, 5, "2x.78");
    const struct {
      std::string text;
      std::string named;
    } damaged[] = {
        {Fixture("junk_before_header.OBS"), "Line 1 is no header line of any report layout"},
        {Fixture("cut.OBS"),
         "bad.OBS, line 4: the D time (columns 75-83) field holds \"1234\", which was cut short: the line ends inside "
         "it, after column 78."},
        {field, "bad.OBS, line 4: the D seconds (columns 79-83) field holds \"2x.78\", which is not a number."},
        {JoinLines({SplitLines(Fixture("current.OBS"))[0], SplitLines(Fixture("current.OBS"))[1], "^1"}),
         "bad.OBS, line 3: the fit values (columns 4-146) field holds \"1\", which was cut short"},
    };
    for (const auto& d : damaged) {
      const fs::path bad = folder_->Write("asteroid/bad.OBS", d.text);
      prompts_->Clear();
      prompts_->AnswerNext(Answer::No);
      prompts_->ChooseNext(bad.string());
      w_->mnuOpen->trigger();
      QCOMPARE(prompts_->messages().size(), size_t(1));
      QVERIFY2(prompts_->last()->text.find(d.named) != std::string::npos, prompts_->last()->text.c_str());
      QCOMPARE(w_->lstObs->count(), 1);
      QCOMPARE(w_->txtName->text(), QString("Kept"));
      QVERIFY(w_->ReportFileName().empty());
    }
    // A cancelled dialog changes nothing either.
    prompts_->AnswerNext(Answer::No);
    prompts_->ChooseNext(std::nullopt);
    w_->mnuOpen->trigger();
    QCOMPARE(w_->lstObs->count(), 1);
    QVERIFY(w_->UnsavedChanges());
  }

  void olderLayoutIsConvertedWithoutAMessage() {
    const fs::path file = folder_->Write("asteroid/older.OBS", Fixture("older.OBS"));
    prompts_->ChooseNext(file.string());
    w_->mnuOpen->trigger();
    QCOMPARE(prompts_->messages().size(), size_t(0));
    QCOMPARE(w_->lstObs->count(), 4);
    QCOMPARE(Row(w_, 0).mid(67, 7), QString(7, ' '));
    QCOMPARE(Row(w_, 0).mid(74, 9), QString("123456.78"));
    QCOMPARE(w_->PlotWindow().Fit().Quality, 4);
    QVERIFY(w_->LastEdited.empty());
    // Saved in the current layout.
    prompts_->ChooseNext((folder_->path() / "asteroid" / "now.OBS").string());
    w_->mnuSaveAs->trigger();
    const auto lines = SplitLines(folder_->Read("asteroid/now.OBS"));
    QCOMPARE(lines.size(), size_t(7));
    for (const auto& l : lines) QCOMPARE(l.size(), size_t(149));
    QCOMPARE(lines[2][0], '^');
  }

  void oldestLayoutIsConvertedAfterAMessage() {
    // A report with a fit and a last-change date is shown first: none of it may stay.
    prompts_->ChooseNext(folder_->Write("asteroid/current.OBS", Fixture("current.OBS")).string());
    w_->mnuOpen->trigger();
    prompts_->Clear();
    const fs::path file = folder_->Write("asteroid/oldest.OBS", Fixture("oldest.OBS"));
    prompts_->ChooseNext(file.string());
    w_->mnuOpen->trigger();
    QCOMPARE(prompts_->messages().size(), size_t(1));
    QCOMPARE(prompts_->last()->text, DecodeOldMessage(SplitLines(Fixture("oldest.OBS"))[0]));
    QCOMPARE(prompts_->last()->icon, Icon::Information);
    QCOMPARE(w_->txtAsteroidNo->text(), QString("433"));
    QCOMPARE(w_->txtStar->text(), QString("  12345"));  // without the blanks after it
    QCOMPARE(w_->cmbCatalogue->currentText(), QString("Hipparcos"));
    QCOMPARE(w_->txtHr->text(), QString("12.6"));
    QCOMPARE(w_->txtDia->text(), QString());
    QCOMPARE(w_->lstObs->count(), 2);
    QCOMPARE(w_->lstObs->currentRow(), 0);
    QCOMPARE(w_->txtName->text(), QString("J. Smith"));
    const FitControls fit = w_->PlotWindow().Fit();
    QCOMPARE(QString::fromStdString(fit.Major), QString("100"));
    QCOMPARE(fit.Quality, 0);
    QVERIFY(w_->LastEdited.empty());
    // The plot window reduced the two chords; with no minor axis it proposes no fit
    // step, so none of the previous report's uncertainties stays.
    QCOMPARE(w_->NumberOfChords, 2);
    for (const auto& s : Project().FitSigma) QVERIFY(s.empty());
    // The layout has no diameter: Save asks for it (as "Get details" fills it) before
    // anything is written, saying why the box is empty; saved in the current layout, not
    // fitted, without a last-change date.
    prompts_->Clear();
    w_->mnuSaveAs->trigger();
    QCOMPARE(prompts_->records().size(), size_t(1));
    QCOMPARE(prompts_->messages()[0],
             std::string("The object diameter box is empty: the file this report was read from is of the oldest layout, "
                         "which has no diameter field, and the reduction needs one: the uncertainties the third header "
                         "line derives from a fit of few chords come from the object's diameter: \"Get details\" of the "
                         "object fills it.\n\nNothing has been written."));
    QCOMPARE(w_->focusWidget(), w_->txtDia);
    w_->txtDia->setText("16");
    prompts_->ChooseNext((folder_->path() / "asteroid" / "new.OBS").string());
    w_->mnuSaveAs->trigger();
    const auto lines = SplitLines(folder_->Read("asteroid/new.OBS"));
    QCOMPARE(lines.size(), size_t(5));
    QCOMPARE(lines[0].substr(137), std::string(12, ' '));
    QCOMPARE(lines[1].substr(65, 42), std::string(42, ' '));
    QCOMPARE(lines[2], "^" + std::string(148, ' '));
    // Saved, the report is of the current layout: an emptied diameter is just empty.
    w_->txtDia->clear();
    prompts_->Clear();
    w_->mnuSave->trigger();
    QCOMPARE(prompts_->messages().size(), size_t(1));
    QVERIFY2(prompts_->messages()[0].rfind("The object diameter box is empty: the uncertainties", 0) == 0,
             prompts_->messages()[0].c_str());
    w_->txtDia->setText("16");
    // Only the event line: an empty list after the message.
    prompts_->Clear();
    prompts_->ChooseNext(folder_->Write("asteroid/event.OBS", SplitLines(Fixture("oldest.OBS"))[0] + "\r\n").string());
    w_->mnuOpen->trigger();
    QCOMPARE(prompts_->messages().size(), size_t(1));
    QCOMPARE(w_->lstObs->count(), 0);
    // A name longer than the 13 characters a report holds is cut to them, and the user told.
    std::string longName = SplitLines(Fixture("oldest.OBS"))[0];
    longName.replace(4, 16, "Rozhdestvenskij ");
    prompts_->Clear();
    prompts_->ChooseNext(folder_->Write("asteroid/long.OBS", longName + "\r\n").string());
    w_->mnuOpen->trigger();
    QCOMPARE(prompts_->messages().size(), size_t(2));
    QCOMPARE(prompts_->messages()[1],
             std::string("The object's name in the file read, \"Rozhdestvenskij\", is longer than the 13 characters a "
                         "report holds of it: the object name box holds \"Rozhdestvensk\". Change it there if another "
                         "form of the name is wanted."));
    QCOMPARE(w_->txtAsteroid->text(), QString("Rozhdestvensk"));
  }

  void secondStarEventsShowTheSecondStarFrame() {
    auto lines = SplitLines(Fixture("current.OBS"));
    lines[4][102] = 'r';
    prompts_->ChooseNext(folder_->Write("asteroid/double.OBS", JoinLines(lines) + "\r\n").string());
    w_->mnuOpen->trigger();
    QVERIFY(w_->PlotWindow().Fit().MultipleStarShown);
    prompts_->ChooseNext(folder_->Write("asteroid/single.OBS", Fixture("current.OBS")).string());
    w_->mnuOpen->trigger();
    QVERIFY(!w_->PlotWindow().Fit().MultipleStarShown);
  }

  void planetReportsKeepPlanetAndMoon() {
    auto lines = SplitLines(Fixture("current.OBS"));
    lines[0].replace(0, 7, "* P5M03");
    prompts_->ChooseNext(folder_->Write("asteroid/jupiter.OBS", JoinLines(lines) + "\r\n").string());
    w_->mnuOpen->trigger();
    QVERIFY(w_->optObject[1]->isChecked());
    QVERIFY(w_->fraPlanets->isVisibleTo(w_));
    QCOMPARE(w_->cmbPlanet->currentText(), QString("Jupiter"));
    QCOMPARE(w_->cmbMoon->currentIndex(), 3);
    QCOMPARE(w_->txtAsteroidNo->text(), QString());
    QCOMPARE(w_->txtAsteroid->text(), QString("Eros"));  // without the blanks that pad its columns
    prompts_->ChooseNext((folder_->path() / "asteroid" / "j2.OBS").string());
    w_->mnuSaveAs->trigger();
    QCOMPARE(folder_->Read("asteroid/j2.OBS").substr(0, 7), std::string("* P5M03"));
  }

  // In the planet form the planet and moon lists cover the number and name boxes: the
  // planet's code names the object, so an empty name (a planet chosen in the list empties
  // it) is saved empty, and the asteroid number, hidden and not written, refuses nothing.
  // In the asteroid form the number box is shown, written and refused.
  void aPlanetsReportIsNotRefusedForTheBoxesItsListsCover() {
    prompts_->ChooseNext(folder_->Write("asteroid/current.OBS", Fixture("current.OBS")).string());
    w_->mnuOpen->trigger();
    w_->txtAsteroidNo->setText("43\t3");  // as a paste leaves it
    w_->optObject[1]->click();
    w_->cmbPlanet->setCurrentIndex(4);
    w_->cmbPlanet_Click();
    w_->cmbMoon->setCurrentIndex(1);
    QCOMPARE(w_->txtAsteroid->text(), QString());
    prompts_->Clear();
    const fs::path io = folder_->path() / "asteroid" / "io.OBS";
    prompts_->ChooseNext(io.string());
    w_->mnuSaveAs->trigger();
    QVERIFY2(prompts_->messages().empty(), prompts_->messages().empty() ? "" : prompts_->messages()[0].c_str());
    QCOMPARE(QString::fromStdString(SplitLines(folder_->Read("asteroid/io.OBS"))[0].substr(0, 21)),
             QString("* P5M01") + QString(14, ' '));
    prompts_->ChooseNext(io.string());
    w_->mnuOpen->trigger();
    QVERIFY(w_->optObject[1]->isChecked());
    QCOMPARE(w_->cmbMoon->currentIndex(), 1);
    QCOMPARE(w_->txtAsteroid->text(), QString());
    w_->txtAsteroidNo->setText("43\t3");
    w_->optObject[0]->click();
    prompts_->Clear();
    w_->mnuSave->trigger();
    QCOMPARE(prompts_->messages().size(), size_t(1));
    QVERIFY2(prompts_->messages()[0].rfind("The asteroid number box holds a tab after \"43\"", 0) == 0,
             prompts_->messages()[0].c_str());
  }

  // The text boxes of a report's names and identifiers show what was read without the
  // blanks that pad its columns: typed after, the text goes on (the name box held "Eros" and
  // 9 blanks, its 13 characters, and typing after "Eros" did nothing); saved unchanged, the
  // columns are as they were.
  void typedAfterWhatWasReadTheTextGoesOn() {
    auto lines = SplitLines(Fixture("current.OBS"));
    lines[0].replace(30, 13, "SAO 12345    ");  // an identifier of another catalogue
    const std::string text = JoinLines(lines) + "\r\n";
    const fs::path file = folder_->Write("asteroid/padded.OBS", text);
    prompts_->ChooseNext(file.string());
    w_->mnuOpen->trigger();
    QCOMPARE(w_->cmbCatalogue->currentText(), QString("Other"));
    w_->lstObs->setCurrentRow(0);
    w_->lstObs_Click();
    const struct {
      QLineEdit* box;
      QString shown, typed;
    } cases[] = {{w_->txtAsteroid, "Eros", "Eros-Vesta"},
                 {w_->txtStar, "SAO 12345", "SAO 12345 AB"},
                 {w_->txtText, "video, good", "video, good; 2nd"}};
    for (const auto& c : cases) QCOMPARE(c.box->text(), c.shown);
    prompts_->Clear();
    w_->mnuSave->trigger();
    QVERIFY(prompts_->records().empty());
    QCOMPARE(folder_->Read("asteroid/padded.OBS").substr(0, 127), text.substr(0, 127));
    for (const auto& c : cases) {
      c.box->setFocus();
      c.box->end(false);
      QTest::keyClicks(c.box, c.typed.mid(c.shown.size()));
      QCOMPARE(c.box->text(), c.typed);
    }
  }

  // What the reader takes of an object or a star is saved as it was read, when the report is
  // saved unchanged or with other changes: an asteroid number 0 or none, no name, a Hipparcos
  // or UCAC2 identifier with letters, an empty part of a Tycho-2 identifier, planet digit 0
  // (Save refused them, naming a box the user had not touched, and such a report could never
  // be saved). Typed into a box, the same texts are refused as before.
  void whatTheReaderTookOfTheObjectAndStarIsSavedAsItWasRead() {
    const struct {
      size_t column;  // of the first header line
      std::string text;
      QLineEdit* typed;  // a box the text was read into, with what typing into it is refused
      QString refused;
    } cases[] = {
        {2, "     0", w_->txtAsteroidNo, "0"},
        {2, "      ", w_->txtAsteroidNo, " "},
        {9, std::string(13, ' '), nullptr, ""},
        {31, "HIPabc       ", w_->txtHipparcos, "xyz"},
        {31, "HIP12.5      ", w_->txtHipparcos, "12.6"},
        {31, "    -12345-1 ", w_->txtTycho1, "abc"},
        {31, "1234-     -  ", w_->txtTycho2, " "},
        {31, "2Uab12       ", w_->txtStar, "ab13"},
        // "Other" identifiers that would spell another catalogue's without their blanks.
        {31, "  HIP 5      ", w_->txtStar, "HIP 5"},
        {31, " 1234-56789-1", w_->txtStar, "1234-56789-1"},
        {1, "* P0M00", nullptr, ""},
    };
    const auto said = [&] { return prompts_->messages().empty() ? std::string() : prompts_->messages()[0]; };
    for (const auto& c : cases) {
      const std::string trace = "\"" + c.text + "\" in column " + std::to_string(c.column);
      auto lines = SplitLines(Fixture("current.OBS"));
      lines[0].replace(c.column - 1, c.text.size(), c.text);
      const std::string text = JoinLines(lines) + "\r\n";
      const fs::path file = folder_->Write("asteroid/read.OBS", text);
      prompts_->Clear();
      prompts_->AnswerNext(Answer::No);  // the report before need not be saved
      prompts_->ChooseNext(file.string());
      w_->mnuOpen->trigger();
      QVERIFY2(prompts_->messages().empty(), (trace + ": " + said()).c_str());
      QCOMPARE(QString::fromStdString(w_->ReportFileName()), QString::fromStdString(file.string()));
      // Saved unchanged, and with an observer line replaced: the first line's object and
      // star as they stood.
      for (int replaced = 0; replaced < 2; ++replaced) {
        prompts_->Clear();
        if (replaced) {
          w_->lstObs->setCurrentRow(1);
          w_->txtText->setText("replaced");
          prompts_->AnswerNext(Answer::Yes);  // "Do you want to replace observation #  2"
          w_->cmdEdit->click();
        }
        w_->mnuSave->trigger();
        QVERIFY2(prompts_->messages().empty(), (trace + ": " + said()).c_str());
        const std::string saved = SplitLines(folder_->Read("asteroid/read.OBS"))[0];
        QCOMPARE(QString::fromStdString(saved.substr(0, 43)), QString::fromStdString(lines[0].substr(0, 43)));
      }
      if (!c.typed) continue;
      // Typed, the text is held to the rules of a new report.
      const QString was = c.typed->text();
      c.typed->setText(c.refused);
      prompts_->Clear();
      w_->mnuSave->trigger();
      QVERIFY2(prompts_->messages().size() == 1, trace.c_str());
      QCOMPARE(QApplication::focusWidget() == c.typed || w_->focusWidget() == c.typed, true);
      c.typed->setText(was);
      prompts_->Clear();
      w_->mnuSave->trigger();
      QVERIFY2(prompts_->messages().empty(), trace.c_str());
    }
    // A report of the oldest layout whose event line begins with no number: the converter
    // gives it the asteroid number 0, which is saved as it stands once the diameter the
    // layout lacks is given.
    auto oldest = SplitLines(Fixture("oldest.OBS"));
    oldest[0].replace(0, 8, "(433) Er");
    prompts_->Clear();
    prompts_->AnswerNext(Answer::No);
    prompts_->ChooseNext(folder_->Write("asteroid/oldest.OBS", JoinLines(oldest) + "\r\n").string());
    w_->mnuOpen->trigger();
    QCOMPARE(w_->txtAsteroidNo->text(), QString("0"));
    w_->txtDia->setText("16");
    prompts_->Clear();
    prompts_->ChooseNext((folder_->path() / "asteroid" / "converted.OBS").string());
    w_->mnuSaveAs->trigger();
    QVERIFY2(prompts_->messages().empty(), prompts_->messages().empty() ? "" : prompts_->messages()[0].c_str());
    QCOMPARE(folder_->Read("asteroid/converted.OBS").substr(0, 8), std::string("*     0 "));
  }

  void aFailedSaveIsReportedAndKeepsTheWindowOpen() {
    folder_->Write("asteroid/afile", "x");
    const fs::path impossible = folder_->path() / "asteroid" / "afile" / "r.OBS";
    FillObserver(w_, "A");
    w_->cmdAdd->click();
    FillEvent(w_);
    w_->show();
    prompts_->AnswerNext(Answer::Yes);
    prompts_->ChooseNext(impossible.string());
    QVERIFY(!w_->close());
    QVERIFY(w_->isVisible());
    QVERIFY(w_->UnsavedChanges());
    QVERIFY(w_->SaveCancelled());
    QCOMPARE(prompts_->messages().size(), size_t(1));
    QVERIFY(prompts_->messages()[0].find("could not be saved") != std::string::npos);
    QVERIFY(!fs::exists(impossible));
  }

  void plotCommand() {
    w_->mnuPlot->trigger();
    QCOMPARE(prompts_->last()->text, std::string("A plot is not possible\nNo observations have been entered."));
    QCOMPARE(prompts_->last()->icon, Icon::Error);
    FillObserver(w_, "A");
    w_->cmdAdd->click();
    for (const char* parallax : {"0", "abc", ""}) {
      w_->txtParallax->setText(parallax);
      w_->mnuPlot->trigger();
      QCOMPARE(prompts_->last()->text, std::string("A plot is not possible\nThe asteroid must have a parallax >0.0\" "));
    }
    w_->txtParallax->setText("8.794");
    prompts_->Clear();
    auto* plot = dynamic_cast<frmPlotObservations*>(&w_->PlotWindow());
    plot->hide();
    w_->mnuPlot->trigger();
    QVERIFY(prompts_->records().empty());
    QVERIFY(plot->isVisible());
    QCOMPARE(plot->lstObservers->count(), 1);
  }

  void fontSizeButton() {
    QCOMPARE(w_->lstObs->font().family(), QString("Courier New"));
    QCOMPARE(w_->cmdFontSize->property("ImageIndex").toInt(), 1);
    w_->cmdFontSize->click();
    QCOMPARE(w_->lstObs->font().pointSizeF(), 7.0);
    QCOMPARE(w_->cmdFontSize->property("ImageIndex").toInt(), 2);
    w_->cmdFontSize->click();
    QCOMPARE(w_->lstObs->font().pointSizeF(), 8.0);
    QCOMPARE(w_->lstObs->height(), 1900 / 15);
    QCOMPARE(w_->cmdFontSize->property("ImageIndex").toInt(), 1);
  }

  void helpItemsOpenTheirTopics() {
    struct {
      QAction* item;
      int topic;
    } items[] = {{w_->mnuHelp, 40120}, {w_->mnuHelpFileFormat, 580}, {w_->mnuHelpFresnel, 40215}};
    for (auto& i : items) {
      i.item->trigger();
      QVERIFY(CurrentHelpWindow());
      QCOMPARE(CurrentHelpWindow()->CurrentTopic(), i.topic);
      QVERIFY(!CurrentHelpWindow()->toPlainText().contains("No help page exists"));
      QCOMPARE(HelpTopic(w_), i.topic);  // the window keeps the last context
    }
  }

  void boxesAreCheckedBeforeAnythingIsWritten() {
    // Add: D = 25 h 70 m 99.5 s is refused, naming the minute box; nothing is listed.
    w_->show();
    w_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w_));
    FillObserver(w_, "A");
    w_->txtTdH->setText("25");
    w_->txtTdM->setText("70");
    w_->txtTdS->setText("99.5");
    w_->cmdAdd->click();
    QCOMPARE(w_->lstObs->count(), 0);
    QCOMPARE(prompts_->messages().size(), size_t(1));
    QVERIFY2(prompts_->messages()[0].rfind("The D minute box holds \"70\", which lies outside 0 to 59.", 0) == 0,
             prompts_->messages()[0].c_str());
    QCOMPARE(QApplication::focusWidget(), w_->txtTdM);
    QVERIFY(!w_->UnsavedChanges());
    // Replace: longitude minutes 75 are refused before the question, the line stays.
    FillObserver(w_, "A");
    w_->cmdAdd->click();
    w_->lstObs->setCurrentRow(0);
    const QString line = Row(w_, 0);
    w_->txtLongM->setText("75");
    prompts_->Clear();
    w_->cmdEdit->click();
    QCOMPARE(prompts_->records().size(), size_t(1));
    QVERIFY(prompts_->messages()[0].rfind("The longitude minutes box holds \"75\", which lies outside 0 to 59.", 0) == 0);
    QCOMPARE(Row(w_, 0), line);

    // Save and Save As: the date and the approximate mid-time must be given, and every
    // event box hold what the report reader takes; nothing is asked or written before.
    FillEvent(w_);
    struct {
      QLineEdit* box;
      const char* text;
      const char* message;
    } cases[] = {{w_->txtHr, "", "The approximate mid-time box is empty"},
                 {w_->txtYear, "", "The year box is empty"},
                 {w_->txtMonth, "13", "The month box holds \"13\", which lies outside 1 to 12."},
                 {w_->txtParallax, "abc", "The parallax box holds \"abc\", which is not a number."}};
    for (const auto& c : cases) {
      for (QAction* command : {w_->mnuSave, w_->mnuSaveAs}) {
        w_->txtHr->setText("12");
        w_->txtYear->setText("2023");
        w_->txtMonth->setText("7");
        w_->txtParallax->setText("3.21");
        c.box->setText(c.text);
        prompts_->Clear();
        command->trigger();
        QCOMPARE(prompts_->records().size(), size_t(1));  // no file dialog
        QVERIFY2(prompts_->messages()[0].rfind(c.message, 0) == 0, prompts_->messages()[0].c_str());
        QVERIFY(prompts_->messages()[0].find("Nothing has been written.") != std::string::npos);
        QCOMPARE(QApplication::focusWidget(), c.box);
        QVERIFY(w_->ReportFileName().empty());
      }
    }
    // The plot window's fit boxes too: an axis the header line cannot hold.
    auto* plot = dynamic_cast<frmPlotObservations*>(&w_->PlotWindow());
    w_->txtParallax->setText("3.21");
    plot->txtMajor->setText("51118");
    prompts_->Clear();
    w_->mnuSaveAs->trigger();
    QCOMPARE(prompts_->records().size(), size_t(1));
    QVERIFY2(prompts_->messages()[0].rfind("The plot window's major axis box holds \"51118\"", 0) == 0,
             prompts_->messages()[0].c_str());
    QCOMPARE(plot->focusWidget(), plot->txtMajor);
    QVERIFY(fs::is_empty(folder_->path() / "asteroid"));
  }

  // A report holds one byte a letter (Latin-1): a name, a free text or an object name with a
  // letter beyond it is refused naming its box, before anything is listed or written (it
  // once became "?ód? ?saka ?" without a word). Replace keeps the observer's name.
  void lettersAReportCannotStoreAreRefusedNamingTheBox() {
    w_->show();
    w_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w_));
    const QString beyond = QString::fromUtf8("Łódź Ōsaka €");
    FillObserver(w_, beyond);
    w_->cmdAdd->click();
    QCOMPARE(w_->lstObs->count(), 0);
    QCOMPARE(prompts_->messages(),
             std::vector<std::string>{"The observer's name box holds \"Łódź Ōsaka €\": the letters \"Ł\", \"ź\", "
                                      "\"Ō\", \"€\" cannot be stored in the file, which holds one byte a letter "
                                      "(Latin-1).\n\nNothing was added to the list."});
    QCOMPARE(QApplication::focusWidget(), w_->txtName);
    QCOMPARE(w_->txtName->selectedText(), beyond);
    // Latin-1 letters are stored, one byte each.
    FillObserver(w_, QString::fromUtf8("Málaga"));
    w_->cmdAdd->click();
    QCOMPARE(w_->Lines().at(0).substr(3, 7), std::string("M\xE1laga "));
    w_->lstObs->setCurrentRow(0);
    const QString line = Row(w_, 0);
    struct {
      QLineEdit* box;
      QString text;
      const char* message;
    } cases[] = {
        {w_->txtName, beyond, "The observer's name box holds"},
        {w_->txtText, QString::fromUtf8("clouds ☁"), "The free text box holds"},
        {w_->txtName, "  ", "The observer's name box is empty"},
    };
    for (const auto& c : cases) {
      const QString was = c.box->text();
      c.box->setText(c.text);
      prompts_->Clear();
      w_->cmdEdit->click();  // refused before the question "Do you want to replace ..."
      QCOMPARE(prompts_->records().size(), size_t(1));
      const std::string m = prompts_->messages().at(0);
      QVERIFY2(m.rfind(c.message, 0) == 0, m.c_str());
      QVERIFY2(m.find("The record was not replaced.") != std::string::npos, m.c_str());
      QCOMPARE(Row(w_, 0), line);
      QCOMPARE(QApplication::focusWidget(), c.box);
      c.box->setText(was);
    }
    // The object's name in the first header line: Save As asks for no file.
    FillEvent(w_);
    w_->txtAsteroid->setText(QString::fromUtf8("Ōsaka"));
    prompts_->Clear();
    w_->mnuSaveAs->trigger();
    QCOMPARE(prompts_->records().size(), size_t(1));
    QVERIFY2(prompts_->messages()[0].rfind("The object name box holds \"Ōsaka\"", 0) == 0, prompts_->messages()[0].c_str());
    QCOMPARE(QApplication::focusWidget(), w_->txtAsteroid);
    QVERIFY(fs::is_empty(folder_->path() / "asteroid"));
  }

  // A tab pasted into the observer's name, the free text, the object name or the star
  // identifier (a paste keeps it, and the box shows it as a blank) is refused naming the
  // box, before anything is listed or written: it was once written as one byte of its
  // field, and the report saved could not be opened again.
  void aPastedTabIsRefusedNamingTheBox() {
    w_->show();
    w_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w_));
    FillObserver(w_, "J. Smith");
    for (QLineEdit* box : {w_->txtName, w_->txtText}) {
      const QString was = box->text();
      QVERIFY(testing::PasteInto(box, "J.\tSmith"));
      prompts_->Clear();
      w_->cmdAdd->click();
      QCOMPARE(w_->lstObs->count(), 0);
      QCOMPARE(prompts_->messages().size(), size_t(1));
      const std::string m = prompts_->messages()[0];
      QVERIFY2(m.find(" box holds a tab after \"J.\": no tab, line end or other control character can be stored in "
                      "the file.\n\nNothing was added to the list.") != std::string::npos,
               m.c_str());
      QCOMPARE(QApplication::focusWidget(), box);
      box->setText(was);
    }
    w_->cmdAdd->click();
    QCOMPARE(w_->lstObs->count(), 1);
    // The object name, and the star identifier of the catalogue "Other".
    FillEvent(w_);
    w_->cmbCatalogue->setCurrentIndex(3);
    w_->cmbCatalogue_Click();
    w_->txtStar->setText("SAO 123456");
    for (QLineEdit* box : {w_->txtAsteroid, w_->txtStar}) {
      const QString was = box->text();
      QVERIFY(testing::PasteInto(box, "Ir\tene"));
      prompts_->Clear();
      w_->mnuSaveAs->trigger();  // refused before the file is asked for
      QCOMPARE(prompts_->records().size(), size_t(1));
      const std::string m = prompts_->messages()[0];
      QVERIFY2(m.find(" box holds a tab after \"Ir\"") != std::string::npos, m.c_str());
      QCOMPARE(QApplication::focusWidget(), box);
      box->setText(was);
    }
    // A box the window hides is not written, and refuses nothing: the star identifier of
    // another catalogue than "Other" (or a Hipparcos number of another than Hipparcos).
    w_->txtStar->setText("Ir\tene");
    w_->txtHipparcos->setText(QString::fromUtf8("Łódź"));
    w_->cmbCatalogue->setCurrentIndex(1);
    w_->cmbCatalogue_Click();
    w_->txtTycho1->setText("4949");
    w_->txtTycho2->setText("1234");
    w_->txtTycho3->setText("1");
    prompts_->Clear();
    prompts_->ChooseNext(std::nullopt);
    w_->mnuSaveAs->trigger();
    QCOMPARE(prompts_->records().size(), size_t(1));
    QCOMPARE(prompts_->last()->kind, ScriptedPrompts::Record::Kind::File);
    QVERIFY(fs::is_empty(folder_->path() / "asteroid"));
  }

  // Open and Save As start where the last report file chosen was, also in another folder;
  // before any, in the program's asteroid folder.
  void theFileDialogStartsWhereTheLastFileWas() {
    prompts_->ChooseNext(std::nullopt);
    w_->mnuOpen->trigger();
    QCOMPARE(prompts_->last()->file.initialPath, (folder_->path() / "asteroid").string());
    const fs::path file = folder_->Write("elsewhere/far.OBS", Fixture("current.OBS"));
    prompts_->ChooseNext(file.string());
    w_->mnuOpen->trigger();
    QCOMPARE(w_->ReportFileName(), file.string());
    w_->Form_Activate();  // as the window becomes active again
    prompts_->ChooseNext(std::nullopt);
    w_->mnuOpen->trigger();
    QCOMPARE(prompts_->last()->file.initialPath, file.string());
    prompts_->ChooseNext(std::nullopt);
    w_->mnuSaveAs->trigger();
    QCOMPARE(prompts_->last()->kind, ScriptedPrompts::Record::Kind::File);
    QCOMPARE(prompts_->last()->file.initialPath, file.string());
    QVERIFY(prompts_->AllScripted());
  }

  void enterAndTabFollowTheReadingOrder() {
    w_->show();
    w_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w_));
    // Enter in the observer's name moves on to the control that follows it in the form:
    // the site format beside it, then the datum, then the longitude's degrees.
    w_->txtName->setFocus();
    QTest::keyClick(w_->txtName, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), w_->optFormat[0]);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), w_->txtLongD);
    // Tab walks the whole form: every control once, row by row within each frame.
    w_->txtYear->setFocus();
    QList<QWidget*> walk;
    for (int i = 0; i < 200 && !walk.contains(QApplication::focusWidget()); ++i) {
      walk << QApplication::focusWidget();
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(QApplication::focusWidget(), w_->txtYear);
    for (QWidget* c : w_->findChildren<QWidget*>()) {
      const bool control = qobject_cast<QLineEdit*>(c) || qobject_cast<QAbstractButton*>(c) ||
                           qobject_cast<QComboBox*>(c) || qobject_cast<QListWidget*>(c);
      if (!control || !c->isVisibleTo(w_) || !c->isEnabled() || qobject_cast<QComboBox*>(c->parentWidget()) ||
          !(c->focusPolicy() & Qt::TabFocus))
        continue;
      // A set of options is one stop: its chosen option.
      if (auto* option = qobject_cast<QRadioButton*>(c); option && !option->isChecked()) continue;
      QVERIFY2(walk.contains(c), qPrintable(c->objectName()));
    }
    auto frameOf = [](QWidget* c) {
      for (QWidget* p = c->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<QGroupBox*>(p)) return p;
      return static_cast<QWidget*>(nullptr);
    };
    for (int i = 1; i < walk.size(); ++i) {
      QWidget *a = walk[i - 1], *b = walk[i];
      QWidget* frame = frameOf(a);
      if (!frame || frame != frameOf(b)) continue;
      const QRect ra(a->mapTo(frame, QPoint(0, 0)), a->size()), rb(b->mapTo(frame, QPoint(0, 0)), b->size());
      const bool sameRow = std::abs(ra.center().y() - rb.center().y()) < std::min(ra.height(), rb.height()) / 2;
      QVERIFY2(sameRow ? rb.left() > ra.left() : rb.center().y() > ra.center().y(),
               qPrintable(a->objectName() + " then " + b->objectName()));
    }
  }

  void enterMovesOnAndBoxesSelectTheirText() {
    w_->show();
    w_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w_));
    w_->txtParallax->setFocus();
    QCOMPARE(w_->txtParallax->selectedText(), QString("8.794"));
    QTest::keyClick(w_->txtParallax, Qt::Key_Return);
    QVERIFY(QApplication::focusWidget() != w_->txtParallax);
    // The diameter is not among the boxes that select their text.
    w_->txtDia->setText("16");
    w_->txtDia->setFocus();
    QCOMPARE(w_->txtDia->selectedText(), QString());
  }

 private:
  std::unique_ptr<testing::TempProgramFolder> folder_;
  std::unique_ptr<ScriptedPrompts> prompts_;
  QPointer<frmRecordObservation> w_;
};

QTEST_MAIN(TestRecordWindow)
#include "tst_frmrecordobservation.moc"
