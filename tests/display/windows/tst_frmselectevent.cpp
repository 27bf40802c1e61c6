// The selection window driven without a person: opening from the main window, the
// criteria from and to the settings, the check boxes, the magnification spinner, the
// plot command, and a run over an event file with its guards.
#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QtTest>

#include "app/settings.h"
#include "app/windows/frmMain.h"
#include "common/project.h"
#include "common/prompts.h"
#include "display/display_state.h"
#include "display/windows/frmPlot.h"
#include "display/windows/frmSelectEvent.h"
#include "local/event_summary.h"
#include "local/windows/frmSummary.h"
#include "search/event_record.h"
#include "support/quiet_environment.h"
#include "support/temp_folder.h"
#include "support/window_placement.h"
#include "../event_builders.h"

using namespace tarven;

class TestSelectEvent : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    folder_ = std::make_unique<testing::TempProgramFolder>();
    prompts_ = std::make_unique<ScriptedPrompts>();
  }
  void cleanup() {
    delete frmSelectEvent::Instance();
    frmPlot::Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    prompts_.reset();
    folder_.reset();
  }

  void displayButtonOpensOneModelessWindow() {
    folder_->Write("starcats/Tycho2.dat", "");
    folder_->CopyFromSample("planets/Satellites.dat");  // without them start-up tells the user
    folder_->CopyFromSample("planets/Satellites.crc");
    frmMain main(testing::QuietEnvironment());
    main.Form_Load("");
    main.cmdDisplay->click();
    frmSelectEvent* w = frmSelectEvent::Instance();
    QVERIFY(w);
    QVERIFY(w->isVisible());
    QVERIFY(!w->isModal());
    QCOMPARE(w->windowTitle(), QString("Display occultation events"));
    w->hide();
    main.cmdDisplay->click();
    QCOMPARE(frmSelectEvent::Instance(), w);  // the same window, brought forward
    QVERIFY(w->isVisible());
    int count = 0;
    for (QWidget* top : QApplication::topLevelWidgets())
      if (qobject_cast<frmSelectEvent*>(top)) ++count;
    QCOMPARE(count, 1);
    QVERIFY(prompts_->records().empty());
  }

  void opensCentredAndStaysOnTheScreenWhenWidened() {
    auto* w = new frmSelectEvent;
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // Centred (within the frame's border), not at the top left.
    QVERIFY2(testing::CentringProblem(w).isEmpty(), qPrintable(testing::CentringProblem(w)));
    const QRect area = w->screen()->availableGeometry();
    // Moved to the right edge by the user, then widened for the astrometric updates: the
    // wider window is moved back onto the screen (to its left edge, when it is wider
    // than the screen).
    w->move(area.right() + 1 - w->frameGeometry().width(), w->y());
    const int narrow = w->frameGeometry().width();
    w->chkAstrometry->click();
    QVERIFY(w->Frame2->isVisible());
    QVERIFY(w->frameGeometry().width() > narrow);
    QCOMPARE(w->frameGeometry().left(), std::max(area.left(), area.right() + 1 - w->frameGeometry().width()));
    QVERIFY(w->frameGeometry().top() >= area.top() && w->frameGeometry().bottom() <= area.bottom());
    // Hidden and shown again, it stays where it was put.
    const QPoint placed = w->pos();
    w->hide();
    w->show();
    QCOMPARE(w->pos(), placed);
  }

  void opensEmptyWithoutSettings() {
    frmSelectEvent w;
    QCOMPARE(w.txtName->toolTip(), QString("The selection is not sensitive to upper/lower case."));
    for (QLineEdit* e : {w.txtLong, w.txtLat, w.txtDuration, w.txtKM, w.txtDistance, w.txtDia, w.txtMagDrop})
      QVERIFY2(e->text().isEmpty(), qPrintable(e->objectName()));
    for (QCheckBox* c : {w.chkDia, w.chkDistanceKM, w.chkDistance, w.chkDuration, w.chkMag, w.chkSite, w.chkPlanet,
                         w.chkTransNeptunian})
      QVERIFY2(!c->isChecked(), qPrintable(c->objectName()));
    QCOMPARE(tarven::Display().DefaultUncertainty, 0.7f);
    const QDate today = QDate::currentDate();
    QCOMPARE(w.txtYear->text(), QString::number(today.year()));
    QCOMPARE(w.cmbMonth->currentIndex(), today.month());
    QCOMPARE(w.cmbDay->currentText(), QString("%1").arg(today.day(), 2, 10, QChar('0')));
    QCOMPARE(w.cmbPlanet->currentText(), QString("Mercury"));
    QCOMPARE(w.cmbMonth->itemText(1), QString("Jan"));
    QCOMPARE(w.cmbDay->itemText(0), QString("  "));
    QCOMPARE(w.txtMagAsteroids->text(), QString("1"));
    QVERIFY(w.cmdAbortRead->isHidden());
    QVERIFY(w.pBarElements->isHidden());
    QVERIFY(w.Frame2->isHidden());
    QCOMPARE(w.txtDX->text(), QString("0.000"));
  }

  void criteriaComeFromTheSettingsAndAreSavedOnYes() {
    PutINIValue("Asteroids", "Site Longitude", "-71.5");
    PutINIValue("Asteroids", "Site Latitude", "42.25");
    PutINIValue("Asteroids", "Duration", "2");
    PutINIValue("Asteroids", "Check Sites", "1");
    PutINIValue("Asteroids", "Check Duration", "1");
    PutINIValue("Asteroids", "Uncertainty", "1.2");
    frmSelectEvent w;
    w.show();
    QCOMPARE(w.txtLong->text(), QString("-71.5"));
    QCOMPARE(w.txtLat->text(), QString("42.25"));
    QVERIFY(w.chkSite->isChecked());
    QVERIFY(w.chkDuration->isChecked());
    QVERIFY(!w.chkDia->isChecked());
    QCOMPARE(tarven::Display().DefaultUncertainty, 1.2f);

    const std::string before = folder_->Read("tarven.ini");
    prompts_->AnswerNext(Answer::No);
    w.txtDia->setText("100");
    w.cmdSaveAsDefaults->click();
    QCOMPARE(prompts_->last()->text, std::string("Do you want to save the current criteria as default values?"));
    QCOMPARE(prompts_->last()->defaultAnswer, Answer::Yes);
    QCOMPARE(folder_->Read("tarven.ini"), before);

    prompts_->AnswerNext(Answer::Yes);
    w.chkDia->setChecked(true);
    w.chkSite->setChecked(false);
    w.cmdSaveAsDefaults->click();
    QCOMPARE(GetINIValue("Asteroids", "Diameter"), std::string("100"));
    QCOMPARE(GetINIValue("Asteroids", "Check Diameter"), std::string("1"));
    QCOMPARE(GetINIValue("Asteroids", "Check Sites"), std::string("0"));
    QCOMPARE(GetINIValue("Asteroids", "Check TransNeptune"), std::string("0"));
    QCOMPARE(GetINIValue("Asteroids", "Site Longitude"), std::string("-71.5"));
    // The settings file holds one byte a letter: a box with a letter beyond Latin-1 is
    // named before the question, nothing saved.
    const std::string saved = folder_->Read("tarven.ini");
    w.txtMagDrop->setText(QString::fromUtf8("0.5≥"));
    prompts_->Clear();
    w.cmdSaveAsDefaults->click();
    QCOMPARE(prompts_->records().size(), size_t(1));
    QCOMPARE(prompts_->messages().size(), size_t(1));  // no question
    QVERIFY2(prompts_->messages()[0].rfind("The Magnitude drop box holds", 0) == 0, prompts_->messages()[0].c_str());
    QCOMPARE(w.focusWidget(), w.txtMagDrop);
    QCOMPARE(folder_->Read("tarven.ini"), saved);
  }

  // A saved site that is no site (longitude 400, latitude "abc") was taken as it stood: the
  // plot was made "for Long 400.0" and the local summary headed "Longitude abc" but made
  // for longitude 0. It is not taken, and the user is told once, as the window opens.
  void aSavedSiteThatIsNoSiteIsNotTaken() {
    PutINIValue("Asteroids", "Site Longitude", "400");
    PutINIValue("Asteroids", "Site Latitude", "abc");
    PutINIValue("Asteroids", "Duration", "2");
    frmSelectEvent w;
    QVERIFY(w.txtLong->text().isEmpty());
    QVERIFY(w.txtLat->text().isEmpty());
    QCOMPARE(w.txtDuration->text(), QString("2"));
    QCOMPARE(prompts_->messages(),
             std::vector<std::string>{
                 "tarven.ini, section [Asteroids]: the Site Longitude field holds \"400\", which lies outside -180 to "
                 "360.\ntarven.ini, section [Asteroids]: the Site Latitude field holds \"abc\", which is not a number.\n"
                 "The site box is left empty: type the site, and \"Save criteria\" keeps it."});
  }

  // 210 E is 150 W: a site the settings editor saves without a check, taken without a word.
  void aSavedLongitudeEastOf180IsASite() {
    PutINIValue("Asteroids", "Site Longitude", "210");
    PutINIValue("Asteroids", "Site Latitude", "21.3");
    frmSelectEvent w;
    QCOMPARE(w.txtLong->text(), QString("210"));
    QCOMPARE(w.txtLat->text(), QString("21.3"));
    QVERIFY(prompts_->records().empty());
    QCOMPARE(w.Criteria().longitude, std::string("210"));
  }

  // A site typed that is no site stops every use of the boxes before anything is asked or
  // read: the box is named and gets the focus. Blank boxes stay allowed (they read as 0).
  void aTypedSiteThatIsNoSiteIsRefused_data() {
    QTest::addColumn<QString>("longitude");
    QTest::addColumn<QString>("latitude");
    QTest::addColumn<QString>("message");
    QTest::newRow("longitude 361") << "361" << "10"
                                   << "The E.Longitude box holds \"361\", which lies outside -180 to 360.";
    QTest::newRow("longitude -181") << "-181" << "10"
                                    << "The E.Longitude box holds \"-181\", which lies outside -180 to 360.";
    QTest::newRow("latitude abc") << "10" << "abc" << "The Latitude box holds \"abc\", which is not a number.";
    QTest::newRow("latitude -90.5") << "10" << "-90.5"
                                    << "The Latitude box holds \"-90.5\", which lies outside -90 to 90.";
    QTest::newRow("longitude 1e999") << "1e999" << "" << "The E.Longitude box holds \"1e999\", which is not a number.";
  }
  void aTypedSiteThatIsNoSiteIsRefused() {
    QFETCH(QString, longitude);
    QFETCH(QString, latitude);
    QFETCH(QString, message);
    const auto events = testing::WriteEvents(*folder_, "asteroid/PRDEVENT.001", {testing::PlainAsteroidEvent()});
    PutINIValue("Asteroids", "Site Longitude", "-71.5");
    const std::string settings = folder_->Read("tarven.ini");
    frmSelectEvent w;
    w.show();
    w.txtLong->setText(longitude);
    w.txtLat->setText(latitude);
    QLineEdit* box = message.contains("E.Longitude") ? w.txtLong : w.txtLat;
    for (QPushButton* b : {w.cmdPlot, w.cmdLocalSummary, w.cmdGlobalSummary, w.cmdCnvrtXEL, w.cmdSaveAsDefaults}) {
      prompts_->Clear();
      b->click();
      QCOMPARE(prompts_->records().size(), size_t(1));  // no file dialog, no question
      QCOMPARE(QString::fromStdString(prompts_->records()[0].text), message);
      QCOMPARE(w.focusWidget(), box);
      QVERIFY(!tarven::Display().Events.IsOpen());
      QVERIFY(!frmPlot::Instance());
      QVERIFY(w.cmdAbortRead->isHidden());
      QVERIFY(b->isEnabled());
    }
    QCOMPARE(folder_->Read("tarven.ini"), settings);
    // Put right, the plot runs.
    w.txtLong->setText("-71.5");
    w.txtLat->setText("");
    prompts_->Clear();
    prompts_->ChooseNext(events);
    w.cmdPlot->click();
    QVERIFY(frmPlot::Instance());
    for (const std::string& m : prompts_->messages()) QVERIFY2(m.find(" box holds ") == std::string::npos, m.c_str());
    frmPlot::Instance()->mnuExit->trigger();
  }

  // An empty site box is refused, naming it, where the command computes for the site (the
  // local summary, the planet list, a run with "Visible from" ticked), before anything is
  // asked or changed; where nothing uses the site (the global summary, a run without that
  // test, Save criteria) the command goes on.
  void anEmptySiteBoxIsRefusedWhereTheSiteIsUsed() {
    testing::WriteEvents(*folder_, "asteroid/PRDEVENT.001", {testing::PlainAsteroidEvent()});
    frmSelectEvent w;
    w.show();
    const struct {
      const char* longitude;
      const char* latitude;
      const char* box;
    } sites[] = {{"", "", "E.Longitude"}, {"  ", "50", "E.Longitude"}, {"10", "", "Latitude"}};
    const struct {
      QPushButton* button;
      bool visibleFrom;  // chkSite
      const char* use;   // "": the command goes on
    } commands[] = {
        {w.cmdLocalSummary, false, "the local summary"},
        {w.cmdLocalSummary, true, "the local summary"},
        {w.cmdDRPlanets, true, "the list of planetary occultations"},
        {w.cmdPlot, true, "the test \"Visible from E.Longitude\""},
        {w.cmdCnvrtXEL, true, "the test \"Visible from E.Longitude\""},
        {w.cmdPlot, false, ""},
        {w.cmdGlobalSummary, true, ""},
        {w.cmdSaveAsDefaults, true, ""},
    };
    for (const auto& site : sites) {
      for (const auto& c : commands) {
        const QString row = QString("%1 with \"%2\" \"%3\"").arg(c.button->objectName(), site.longitude, site.latitude);
        w.chkSite->setChecked(c.visibleFrom);
        w.txtLong->setText(site.longitude);
        w.txtLat->setText(site.latitude);
        Summary().SummaryCount = 5;
        prompts_->Clear();
        prompts_->ChooseNext(std::nullopt);  // the event file's dialog, cancelled
        prompts_->AnswerNext(Answer::No);    // Save criteria's question
        c.button->click();
        QVERIFY2(!prompts_->records().empty(), qPrintable(row));
        const auto& first = prompts_->records()[0];
        if (*c.use == 0) {
          QVERIFY2(first.kind != ScriptedPrompts::Record::Kind::Message, qPrintable(row + ": " + first.text.c_str()));
          continue;
        }
        QCOMPARE(prompts_->records().size(), size_t(1));  // no file dialog, no question
        const std::string expected = "The " + std::string(site.box) + " box is empty, and " + c.use +
                                     " needs the site's longitude and latitude.";
        QVERIFY2(first.text == expected, qPrintable(row + ": " + first.text.c_str()));
        QCOMPARE(w.focusWidget(), *site.box == 'E' ? w.txtLong : w.txtLat);
        QCOMPARE(Summary().SummaryCount, 5);
        QVERIFY(!tarven::Display().Events.IsOpen());
        QVERIFY(w.cmdAbortRead->isHidden());
      }
    }
    delete frmSummary::Instance();
  }

  // A number box a run reads that holds no number it can mean was read leniently: a
  // duration of "12abc" selected the events by 12 s, an empty one by 0 (every event). It is
  // refused where it is read, naming it, with the focus, before anything is asked or read:
  // the value of a test ticked by every run that applies the test (the path distances only
  // with "Visible from" ticked, which the global summary unticks; the correction ticks only
  // the number and the date), the path offsets by every run, their uncertainty by the plot.
  void aNumberBoxARunWouldReadAsAnotherValueIsRefused_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("check");  // the test ticked, "" for none
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("refusedBy");
    QTest::addColumn<QString>("message");
    const QStringList all = {"cmdPlot",     "cmdLocalSummary", "cmdGlobalSummary",
                             "cmdCnvrtXEL", "cmdDRPlanets",    "cmdComputeResiduals"};
    const QStringList criteria = {"cmdPlot", "cmdLocalSummary", "cmdGlobalSummary", "cmdCnvrtXEL", "cmdDRPlanets"};
    const QStringList siteTests = {"cmdPlot", "cmdLocalSummary", "cmdCnvrtXEL", "cmdDRPlanets"};
    auto row = [](const char* name, const char* box, const char* check, const char* text, const QStringList& by,
                  const char* message) {
      QTest::newRow(name) << box << check << text << by << message;
    };
    row("duration 12abc", "txtDuration", "chkDuration", "12abc", criteria,
        "The Maximum duration box holds \"12abc\", which is not a number.");
    row("duration empty", "txtDuration", "chkDuration", "", criteria,
        "The Maximum duration box is empty, and the test \"Maximum duration at least\" needs a number.");
    row("duration -1", "txtDuration", "chkDuration", "-1", criteria,
        "The Maximum duration box holds \"-1\", which is below 0.");
    row("magnitude drop 0.7x", "txtMagDrop", "chkMag", "0.7x", criteria,
        "The Magnitude drop box holds \"0.7x\", which is not a number.");
    row("magnitude drop empty", "txtMagDrop", "chkMag", " ", criteria,
        "The Magnitude drop box is empty, and the test \"Magnitude drop at occultation at least\" needs a number.");
    row("magnitude drop -0.5", "txtMagDrop", "chkMag", "-0.5", criteria,
        "The Magnitude drop box holds \"-0.5\", which is below 0.");
    row("diameter 100km", "txtDia", "chkDia", "100km", criteria,
        "The Diameter box holds \"100km\", which is not a number.");
    row("diameter empty", "txtDia", "chkDia", "", criteria,
        "The Diameter box is empty, and the test \"Diameter at least\" needs a number.");
    row("diameter 1e999", "txtDia", "chkDia", "1e999", criteria,
        "The Diameter box holds \"1e999\", which is not a number.");
    row("path distance 50 km", "txtKM", "chkDistanceKM", "50 km", siteTests,
        "The Distance of site from path box holds \"50 km\", which is not a number.");
    row("path distance empty", "txtKM", "chkDistanceKM", "", siteTests,
        "The Distance of site from path box is empty, and the test \"Distance of site from path less than\" "
        "needs a number.");
    row("star distance -0.1", "txtDistance", "chkDistance", "-0.1", siteTests,
        "The Distance of asteroid from star box holds \"-0.1\", which is below 0.");
    row("star distance 2\"", "txtDistance", "chkDistance", "2\"", siteTests,
        "The Distance of asteroid from star box holds \"2\"\", which is not a number.");
    row("number 12abc", "txtNumber", "chkNum", "12abc", criteria,
        "The Asteroid number box holds \"12abc\", which is not a number.");
    row("number 1.5", "txtNumber", "chkNum", "1.5", criteria,
        "The Asteroid number box holds \"1.5\", which is not a whole number.");
    row("number -12", "txtNumber", "chkNum", "-12", criteria,
        "The Asteroid number box holds \"-12\", which lies outside 0 to 9999999.");
    row("number empty", "txtNumber", "chkNum", "", criteria,
        "The Asteroid number box is empty, and the test \"Asteroid number contains\" needs a number (0 for the "
        "objects without one).");
    row("offset dX 0.1x", "txtDX", "", "0.1x", all, "The path offset dX box holds \"0.1x\", which is not a number.");
    row("offset dY empty", "txtDY", "", "", all,
        "The path offset dY box is empty, and every event read needs its path offset (0.000 for none).");
    row("uncertainty -0.5", "txtErrorX", "", "-0.5", {"cmdPlot"},
        "The dX uncertainty box holds \"-0.5\", which is below 0.");
    row("uncertainty empty", "txtErrorY", "", "", {"cmdPlot"},
        "The dY uncertainty box is empty, and the plot needs the uncertainty of the path offset (0.000 for the "
        "default).");
    // A box whose test is not ticked is not read: it may hold anything.
    row("duration unticked", "txtDuration", "", "12abc", {}, "");
    row("path distance without the site test", "txtKM", "chkDistanceKM-", "abc", {}, "");
  }
  void aNumberBoxARunWouldReadAsAnotherValueIsRefused() {
    QFETCH(QString, box);
    QFETCH(QString, check);
    QFETCH(QString, text);
    QFETCH(QStringList, refusedBy);
    QFETCH(QString, message);
    testing::WriteEvents(*folder_, "asteroid/PRDEVENT.001", {testing::PlainAsteroidEvent()});
    frmSelectEvent w;
    w.show();
    w.txtLong->setText("10");
    w.txtLat->setText("50");
    // "chkDistanceKM-": the test ticked, "Visible from" not.
    const bool siteTest = check == "chkDistanceKM" || check == "chkDistance";
    w.chkSite->setChecked(siteTest);
    if (!check.isEmpty()) w.findChild<QCheckBox*>(check.chopped(check.endsWith('-') ? 1 : 0))->setChecked(true);
    auto* edit = w.findChild<QLineEdit*>(box);
    edit->setText(text);
    const std::string settings = folder_->Read("tarven.ini");
    for (const char* name : {"cmdPlot", "cmdLocalSummary", "cmdGlobalSummary", "cmdCnvrtXEL", "cmdDRPlanets",
                             "cmdComputeResiduals"}) {
      auto* button = w.findChild<QPushButton*>(name);
      w.txtName->setFocus();
      Summary().SummaryCount = 5;
      prompts_->Clear();
      prompts_->ChooseNext(std::nullopt);  // the event file's dialog, cancelled
      button->click();
      QVERIFY2(!prompts_->records().empty(), name);
      const auto& first = prompts_->records()[0];
      if (!refusedBy.contains(name)) {
        QVERIFY2(first.kind != ScriptedPrompts::Record::Kind::Message, qPrintable(QString(name) + ": " + first.text.c_str()));
        continue;
      }
      QVERIFY2(prompts_->records().size() == 1, name);  // no file dialog, no question
      QCOMPARE(QString::fromStdString(first.text), message);
      QVERIFY2(w.focusWidget() == edit, name);
      QCOMPARE(edit->selectedText(), edit->text());
      QCOMPARE(Summary().SummaryCount, 5);
      QVERIFY(!tarven::Display().Events.IsOpen());
      QVERIFY(!frmPlot::Instance());
      QVERIFY(w.cmdAbortRead->isHidden());
      QVERIFY(button->isEnabled());
    }
    // The runs put back the tests they untick.
    QCOMPARE(w.chkSite->isChecked(), siteTest);
    QCOMPARE(edit->text(), text);
    QCOMPARE(folder_->Read("tarven.ini"), settings);
    delete frmSummary::Instance();
  }

  // The plot reads the criteria again at every step: a box changed into one that would be
  // read as another value is refused before Next or Previous reads a record; the plot stays.
  void aStepOfThePlotRefusesABoxTypedSince() {
    EventRecord a = testing::PlainAsteroidEvent(), b = a;
    b.starID = "HIP 2";
    const auto events = testing::WriteEvents(*folder_, "asteroid/PRDEVENT.001", {a, b});
    frmSelectEvent w;
    w.show();
    w.chkDuration->setChecked(true);
    w.txtDuration->setText("1");
    prompts_->ChooseNext(events);
    w.cmdPlot->click();
    QVERIFY(frmPlot::Instance());
    QCOMPARE(tarven::Display().Events.EventRecNum, int64_t{1});
    for (QAction* step : {frmPlot::Instance()->mnuNext, frmPlot::Instance()->mnuPrevious}) {
      w.txtDuration->setText("1s");
      prompts_->Clear();
      step->trigger();
      QCOMPARE(prompts_->messages(),
               std::vector<std::string>{"The Maximum duration box holds \"1s\", which is not a number."});
      QCOMPARE(w.focusWidget(), w.txtDuration);
      QVERIFY(frmPlot::Instance());
      QCOMPARE(tarven::Display().Events.EventRecNum, int64_t{1});
    }
    // Put right, Next goes on to the second event.
    w.txtDuration->setText("1");
    prompts_->Clear();
    frmPlot::Instance()->mnuNext->trigger();
    QVERIFY(prompts_->messages().empty());
    QCOMPARE(tarven::Display().Events.EventRecNum, int64_t{2});
    frmPlot::Instance()->mnuExit->trigger();
  }

  // Save criteria wrote the boxes as typed: "12abc" went into the settings file as the
  // duration. A saved box that holds a letter or a value below 0 is refused, naming it,
  // before the question; an empty box is saved empty, ticked or not.
  void saveCriteriaRefusesABoxItWouldWriteAsAnotherValue_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("duration") << "txtDuration" << "12abc"
                              << "The Maximum duration box holds \"12abc\", which is not a number.";
    QTest::newRow("path distance") << "txtKM" << "-5" << "The Distance of site from path box holds \"-5\", which is below 0.";
    QTest::newRow("star distance") << "txtDistance" << "1,5"
                                   << "The Distance of asteroid from star box holds \"1,5\", which is not a number.";
    QTest::newRow("diameter") << "txtDia" << "ab" << "The Diameter box holds \"ab\", which is not a number.";
    QTest::newRow("magnitude drop") << "txtMagDrop" << QString::fromUtf8("0.5\u2265")
                                    << "The Magnitude drop box holds \"0.5?\", which is not a number.";
  }
  void saveCriteriaRefusesABoxItWouldWriteAsAnotherValue() {
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QString, message);
    PutINIValue("Asteroids", "Duration", "2");
    const std::string settings = folder_->Read("tarven.ini");
    frmSelectEvent w;
    w.show();
    auto* edit = w.findChild<QLineEdit*>(box);
    edit->setText(text);
    prompts_->AnswerNext(Answer::Yes);
    w.cmdSaveAsDefaults->click();
    QCOMPARE(prompts_->records().size(), size_t(1));  // no question
    QCOMPARE(QString::fromStdString(prompts_->records()[0].text), message);
    QCOMPARE(w.focusWidget(), edit);
    QCOMPARE(folder_->Read("tarven.ini"), settings);
    // Emptied, with its test ticked, it is saved empty.
    edit->clear();
    w.chkDuration->setChecked(true);
    prompts_->Clear();
    prompts_->AnswerNext(Answer::Yes);
    w.cmdSaveAsDefaults->click();
    QCOMPARE(prompts_->messages().size(), size_t(0));
    QCOMPARE(GetINIValue("Asteroids", "Check Duration"), std::string("1"));
    QCOMPARE(GetINIValue("Asteroids", "Duration"), std::string(box == "txtDuration" ? "" : "2"));
  }

  void tickingMovesToTheValueBox() {
    frmSelectEvent w;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.txtYear->setText("2024");
    w.chkDate->click();
    QCOMPARE(QApplication::focusWidget(), w.txtYear);
    QCOMPARE(w.txtYear->selectedText(), QString("2024"));
    w.txtName->setFocus();
    w.chkDate->click();  // unticked: the focus stays where it was
    QCOMPARE(QApplication::focusWidget(), w.txtName);
    QVERIFY(!w.cmdDRPlanets->isHidden());
    w.chkSite->click();
    QVERIFY(!w.cmdDRPlanets->isHidden());
    w.chkSite->click();
    QVERIFY(w.cmdDRPlanets->isHidden());
    w.chkSite->click();
    QVERIFY(!w.cmdDRPlanets->isHidden());
    // Choosing a planet ticks the planet box.
    QVERIFY(!w.chkPlanet->isChecked());
    w.cmbPlanet->setCurrentIndex(4);
    emit w.cmbPlanet->activated(4);
    QVERIFY(w.chkPlanet->isChecked());
    QCOMPARE(w.Criteria().planetItemData, 6);  // Saturn
    w.chkAstrometry->click();
    QVERIFY(!w.Frame2->isHidden());
  }

  void magnificationSnapsToPowersOfTwo() {
    frmSelectEvent w;
    struct Step {
      bool up;
      const char* asteroids;
      const char* planets;
    } steps[] = {{false, "1", "1"},   {true, "2", "0.70710677"}, {true, "4", "0.5"}, {true, "8", "0.35355338"},
                 {true, "16", "0.25"}, {true, "16", "0.25"},      {false, "8", "0.35355338"}, {false, "4", "0.5"},
                 {false, "2", "0.70710677"}, {false, "1", "1"}};
    for (const auto& s : steps) {
      (s.up ? w.UpDown1->up : w.UpDown1->down)->click();
      QCOMPARE(w.txtMagAsteroids->text(), QString(s.asteroids));
      QCOMPARE(w.txtMagPlanets->text(), QString(s.planets));
    }
  }

  // The year's arrows step a year typed within 2000 to 2100, and hold one beyond them at
  // its nearer end: "1e20" typed and stepped up was once cast to a whole number it cannot
  // be (undefined), and came out as 2000.
  void theYearsArrowsStepWithinTheirRange() {
    frmSelectEvent w;
    const struct {
      const char* typed;
      bool up;
      const char* shown;
    } steps[] = {{"2025", true, "2026"}, {"2025", false, "2024"}, {"2100", true, "2100"}, {"1990", true, "2000"},
                 {"3000", false, "2100"}, {"1e20", true, "2100"},  {"1e20", false, "2100"}, {"-1e20", true, "2000"},
                 {"-1e20", false, "2000"}, {"", true, "2000"}};
    for (const auto& s : steps) {
      w.txtYear->setText(s.typed);
      (s.up ? w.UpDnYear->up : w.UpDnYear->down)->click();
      QCOMPARE(w.txtYear->text(), QString(s.shown));
    }
  }

  void plotCommandOpensTheFileAndStartsThePlotWindow() {
    frmSelectEvent w;
    w.show();
    // Cancel: nothing opened, and Exit is usable again.
    prompts_->ChooseNext(std::nullopt);
    w.cmdPlot->click();
    QVERIFY(w.cmdAbortRead->isHidden());
    QVERIFY(w.cmdPlot->isEnabled());
    QVERIFY(!tarven::Display().Events.IsOpen());
    QVERIFY(!frmPlot::Instance());
    // A file of 441 bytes is refused.
    const auto bad = folder_->Write("asteroid/PRDEVENT.bad", std::string(441, ' '));
    prompts_->ChooseNext(bad.string());
    w.cmdPlot->click();
    QVERIFY(prompts_->messages().back().find("not in the current format") != std::string::npos);
    QVERIFY(!frmPlot::Instance());
    // A good file: the plot window shows its first event while the run owns the file.
    const auto good = testing::WriteEvents(*folder_, "asteroid/PRDEVENT.001", {testing::PlainAsteroidEvent()});
    prompts_->ChooseNext(good);
    w.txtMagAsteroids->setText("2");
    w.cmdPlot->click();
    QVERIFY(frmPlot::Instance());
    QVERIFY(frmPlot::Instance()->isVisible());
    QCOMPARE(tarven::Display().RequestedMagnification, 2.0f);
    QVERIFY(tarven::Display().Events.IsOpen());
    QVERIFY(!w.cmdPlot->isEnabled());
    QVERIFY(!w.pBarElements->isHidden());
    // "No more plots" ends the run.
    frmPlot::Instance()->mnuExit->trigger();
    QVERIFY(!frmPlot::Instance());
    QVERIFY(!tarven::Display().Events.IsOpen());
    QVERIFY(w.cmdPlot->isEnabled());
    QVERIFY(w.pBarElements->isHidden());
    QVERIFY(w.cmdAbortRead->isHidden());
    // Closing the selection window during a plot run ends the run with it.
    prompts_->ChooseNext(good);
    w.cmdPlot->click();
    QVERIFY(frmPlot::Instance());
    QCloseEvent close;
    QApplication::sendEvent(&w, &close);
    QVERIFY(close.isAccepted());
    QVERIFY(!frmPlot::Instance());
    QVERIFY(!tarven::Display().Events.IsOpen());
    QVERIFY(!tarven::Display().RunInProgress);
  }

  void aRunDisablesTheOtherRunsAndGoesOnAfterADamagedRecord() {
    frmSelectEvent w;
    w.show();
    EventRecord a = testing::PlainAsteroidEvent(), b = a, c = a;
    b.starID = "HIP 2";
    c.starID = "HIP 3";
    c.maxDuration = 1;
    std::string bad = EncodeEventRecord(a);
    bad.replace(214, 9, "abcdefghi");  // Y0
    const std::string records = EncodeEventRecord(a) + bad + EncodeEventRecord(b) + EncodeEventRecord(c);
    const auto path = folder_->Write("asteroid/PRDEVENT.002", records).string();
    w.chkDuration->setChecked(true);
    w.txtDuration->setText("2");
    std::vector<std::string> seen;
    frmSelectEvent::Run run;
    run.open.fileName = path;
    run.onAccepted = [&](const CurrentEvent& ev, const ReadEventResult&) {
      seen.push_back(ev.StarID);
      for (QPushButton* p : {w.cmdPlot, w.cmdLocalSummary, w.cmdGlobalSummary, w.cmdDRPlanets, w.cmdCnvrtXEL,
                             w.cmdComputeResiduals})
        if (p->isEnabled()) return false;
      if (w.cmdAbortRead->isHidden() || w.pBarElements->isHidden() || w.mnuConvert->isEnabled()) return false;
      // A second run cannot start while this one owns the file.
      frmSelectEvent::Run second;
      second.open.fileName = path;
      if (w.RunOverEventFile(second)) return false;
      return true;
    };
    QVERIFY(w.RunOverEventFile(run));
    QCOMPARE(seen, (std::vector<std::string>{"TYC 1234-00567-1", "HIP 2"}));
    const auto messages = prompts_->messages();
    QCOMPARE(messages.size(), size_t{1});
    QVERIFY2(messages[0].find("1 of the 4 records of the event file") != std::string::npos, messages[0].c_str());
    QVERIFY2(messages[0].find("\nRecord 2: the Y0 field") != std::string::npos, messages[0].c_str());
    QVERIFY(w.cmdPlot->isEnabled());
    QVERIFY(w.mnuConvert->isEnabled());
    QVERIFY(w.cmdAbortRead->isHidden());
    QVERIFY(w.pBarElements->isHidden());
    QVERIFY(!tarven::Display().Events.IsOpen());
    QVERIFY(!w.RunInProgress());

    // Cancel reading stops the run after the record in hand.
    seen.clear();
    run.onAccepted = [&](const CurrentEvent& ev, const ReadEventResult&) {
      seen.push_back(ev.StarID);
      w.cmdAbortRead->click();
      return true;
    };
    QVERIFY(w.RunOverEventFile(run));
    QCOMPARE(seen.size(), size_t{1});
    QVERIFY(Project().AbortRequested);
  }

  void offsetsAndLaterWindows() {
    frmSelectEvent w;
    w.txtDX->setText("0.123");
    w.txtErrorY->setText("0.5");
    w.cmdClearOffsets->click();
    for (QLineEdit* e : {w.txtDX, w.txtDY, w.txtErrorX, w.txtErrorY}) QCOMPARE(e->text(), QString("0.000"));
    w.chkSite->setChecked(true);
    w.chkDate->setChecked(true);
    w.chkDia->setChecked(true);
    w.txtDia->setText("10");
    // The global summary (its file choice cancelled here) puts the criteria back as they were.
    prompts_->ChooseNext(std::nullopt);
    w.cmdGlobalSummary->click();
    QVERIFY(prompts_->QueuesEmpty());
    QVERIFY(w.chkSite->isChecked());
    QVERIFY(w.chkDate->isChecked());
    QVERIFY(w.chkDia->isChecked());
    QVERIFY(tarven::Summary().GlobalSummary);
  }

  void criteriaAreReadFromTheControls() {
    frmSelectEvent w;
    w.chkNum->setChecked(true);
    w.txtNumber->setText("0012");
    w.cmbMonth->setCurrentIndex(8);
    w.txtDY->setText("-0.01");
    // The name is compared with the event file's name field, one byte a letter.
    w.chkName->setChecked(true);
    w.txtName->setText(QString::fromUtf8("B\u00f6hm"));
    const SelectionCriteria c = w.Criteria();
    QCOMPARE(c.nameText, std::string("B\xF6hm"));
    QVERIFY(c.number);
    QCOMPARE(c.numberText, std::string("0012"));
    QCOMPARE(c.month, std::string("Aug"));
    QCOMPARE(c.dY, std::string("-0.01"));
    QCOMPARE(c.planetItemData, 1);
  }

 private:
  std::unique_ptr<testing::TempProgramFolder> folder_;
  std::unique_ptr<ScriptedPrompts> prompts_;
};

QTEST_MAIN(TestSelectEvent)
#include "tst_frmselectevent.moc"
