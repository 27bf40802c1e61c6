// Typed work is never dropped without a question: every editor that holds values typed and
// not yet confirmed (a site, an object, a Delta T entry, an observatory line, a one-off star
// being entered, an asteroid typed for the always-read list of the element rebuilds) or
// changes not yet saved (the settings) asks before Escape, Exit or the close box drops them.
// No keeps the window and what was typed; Yes closes it, nothing written; with nothing
// typed, nothing is asked. Keys are typed as a person types them; the test runs offscreen
// and once more under an X server (Xvfb), where the text boxes take the X11 keys.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

#include "app/settings.h"
#include "app/windows/frmDefaults.h"
#include "app/windows/frmDeltaT.h"
#include "app/windows/frmIAU.h"
#include "common/project.h"
#include "common/prompts.h"
#include "components/element_record.h"
#include "elements/one_off.h"
#include "elements/windows/frmAsteroids.h"
#include "elements/windows/frmAstorb.h"
#include "elements/windows/frmIAAelements.h"
#include "elements/windows/frmOneOff.h"
#include "local/site_list.h"
#include "local/windows/frmEditMultiLocation.h"
#include "support/temp_folder.h"
#include "support/window_waits.h"

using namespace tarven;

namespace {

const std::string kQuestion = "You have changed data, and it has not been saved.\nDo you wish to exit without saving?";

// Shows the window as a person sees it: active, with the keyboard.
bool ShowActive(QWidget* w) {
  w->show();
  w->activateWindow();
  return testing::WaitUntilActive(w);
}

// Types `text` into `box` as a person does: a click into it (which selects its text), then the keys.
void Type(QLineEdit* box, const QString& text) {
  box->setFocus(Qt::MouseFocusReason);
  QCoreApplication::processEvents();
  box->selectAll();
  QTest::keyClicks(box, text);
}

void PressEscape(QWidget* window) {
  QWidget* focus = QApplication::focusWidget();
  QTest::keyClick(focus && window->isAncestorOf(focus) ? focus : window, Qt::Key_Escape);
  QCoreApplication::processEvents();
}

// The window system's close (the close box, Alt+F4): true when the window accepted it.
bool CloseBox(QWidget* w) {
  QCloseEvent close;
  QApplication::sendEvent(w, &close);
  QCoreApplication::processEvents();
  return close.isAccepted();
}

}  // namespace

class TestUnsavedWork : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    folder_ = std::make_unique<testing::TempProgramFolder>();
    folder_->CopyFromSample("help");
    prompts_ = std::make_unique<ScriptedPrompts>();
  }
  void cleanup() {
    prompts_.reset();
    folder_.reset();
  }

  // Add a site, type "Partial site", Escape: asked; No keeps the site being added, and so
  // do the close box and Exit; Yes closes, the list as it was.
  void siteListEditor() {
    const std::string list = EncodeSiteRecord({"Lisbon", -9.1, 38.7, 50, false, 0}) + "\r\n";
    folder_->Write("asteroid/MultiLoc.B", list);
    QPointer<frmEditMultiLocation> w = frmEditMultiLocation::ShowModeless();
    QVERIFY(ShowActive(w));
    w->mnuFile[0]->trigger();
    // Adding, nothing typed: Escape closes at once.
    w->cmdAdd->click();
    PressEscape(w);
    QVERIFY(prompts_->records().empty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!w);

    w = frmEditMultiLocation::ShowModeless();
    QVERIFY(ShowActive(w));
    w->mnuFile[0]->trigger();
    w->cmdAdd->click();
    Type(w->txtCityName, "Partial site");
    QCOMPARE(w->txtCityName->text(), QString("Partial site"));
    prompts_->AnswerNext(Answer::No);
    PressEscape(w);
    QCOMPARE(prompts_->records().size(), size_t(1));
    QCOMPARE(prompts_->last()->text, kQuestion);
    QCOMPARE(prompts_->last()->defaultAnswer, Answer::No);
    QVERIFY(w && w->isVisible());
    QVERIFY(w->fraEdit->isEnabled());
    QCOMPARE(w->txtCityName->text(), QString("Partial site"));
    prompts_->AnswerNext(Answer::No);
    QVERIFY(!CloseBox(w));
    prompts_->AnswerNext(Answer::No);
    w->mnuExit->trigger();
    QVERIFY(w && w->isVisible());
    // Opening another list asks too, and No keeps the site being added.
    prompts_->AnswerNext(Answer::No);
    w->mnuFile[0]->trigger();
    QCOMPARE(prompts_->last()->text, std::string("You have changed data, and it has not been saved.\n"
                                                 "Do you wish to load the new file without saving?"));
    QCOMPARE(w->txtCityName->text(), QString("Partial site"));
    QCOMPARE(prompts_->records().size(), size_t(4));
    prompts_->AnswerNext(Answer::Yes);
    PressEscape(w);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!w);
    QCOMPARE(folder_->Read("asteroid/MultiLoc.B"), list);
  }

  // Edit Selected object, type a value, Escape (or the close box): asked; No keeps the
  // editing and the value typed; Yes closes, the file as it was.
  void elementEditor() {
    folder_->CopyFromSample("asteroid/UserAsteroid.dat");
    const std::string before = folder_->Read("asteroid/UserAsteroid.dat");
    Project().AsteroidFile = kUserElementFile;
    {
      frmAsteroids w;
      QVERIFY(ShowActive(&w));
      w.cmdEdit->click();
      PressEscape(&w);  // nothing typed
      QVERIFY(prompts_->records().empty());
      QVERIFY(!w.isVisible());
    }
    frmAsteroids w;
    QVERIFY(ShowActive(&w));
    w.lstAsteroids->setCurrentRow(3);
    w.cmdEdit->click();
    Type(w.txtH, "5.9");
    prompts_->AnswerNext(Answer::No);
    PressEscape(&w);
    QCOMPARE(prompts_->records().size(), size_t(1));
    QCOMPARE(prompts_->last()->text, kQuestion);
    QVERIFY(w.isVisible());
    QCOMPARE(w.CurrentMode(), frmAsteroids::Mode::Editing);
    QCOMPARE(w.txtH->text(), QString("5.9"));
    prompts_->AnswerNext(Answer::No);
    QVERIFY(!CloseBox(&w));
    QVERIFY(w.isVisible());
    // Adding: the same.
    w.cmdCancel->click();
    w.cmdAdd->click();
    Type(w.txtName, "  9999New object");
    prompts_->AnswerNext(Answer::Yes);
    PressEscape(&w);
    QCOMPARE(prompts_->records().size(), size_t(3));
    QVERIFY(!w.isVisible());
    QCOMPARE(folder_->Read("asteroid/UserAsteroid.dat"), before);
  }

  // One rule in every editor (element, site-list, Delta T, one-off and observatory-code
  // editors): a question only where what would be saved differs from the file. Values typed
  // and then typed back as a person types them (without the blanks that pad the field) are
  // no work to lose: Escape, the close box and Exit ask nothing, and OK would write the
  // record as it stands.
  void valuesTypedBackAskNothing() {
    folder_->CopyFromSample("asteroid/UserAsteroid.dat");
    const std::string before = folder_->Read("asteroid/UserAsteroid.dat");
    Project().AsteroidFile = kUserElementFile;
    {
      frmAsteroids w;
      QVERIFY(ShowActive(&w));
      w.lstAsteroids->setCurrentRow(3);
      w.cmdEdit->click();
      const QString logR = w.txtLogR->text(), equinox = w.txtEquinox->text();
      QVERIFY2(logR != logR.trimmed() && equinox != equinox.trimmed(), qPrintable(logR + "|" + equinox));
      Type(w.txtLogR, "10");
      Type(w.txtEquinox, "1950");
      Type(w.txtLogR, logR.trimmed());
      Type(w.txtEquinox, equinox.trimmed());
      PressEscape(&w);
      QVERIFY(prompts_->records().empty());
      QVERIFY(!w.isVisible());
    }
    {
      // Adding: the boxes typed back to the record the adding started from.
      frmAsteroids w;
      QVERIFY(ShowActive(&w));
      w.cmdAdd->click();
      const QString g = w.txtG->text();
      Type(w.txtG, "0.3");
      Type(w.txtG, g.trimmed() + " ");
      QVERIFY(CloseBox(&w));
      QVERIFY(prompts_->records().empty());
    }
    QCOMPARE(folder_->Read("asteroid/UserAsteroid.dat"), before);

    // The site-list editor: a site edited back to what it was, or a list sorted into the
    // order it had, leaves nothing to save.
    const std::string list = EncodeSiteRecord({"Lisbon", -9.1, 38.7, 50, false, 0}) + "\r\n" +
                             EncodeSiteRecord({"Zurich", 8.5, 47.4, 408, true, 1}) + "\r\n";
    folder_->Write("asteroid/MultiLoc.B", list);
    QPointer<frmEditMultiLocation> m = frmEditMultiLocation::ShowModeless();
    QVERIFY(ShowActive(m));
    m->mnuFile[0]->trigger();
    m->cmdEdit->click();
    const QString alt = m->txtAlt->text();
    Type(m->txtAlt, "999");
    Type(m->txtAlt, alt.trimmed());
    PressEscape(m);  // asks nothing: Escape closes
    QVERIFY(prompts_->records().empty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!m);
    m = frmEditMultiLocation::ShowModeless();
    QVERIFY(ShowActive(m));
    m->mnuFile[0]->trigger();
    m->cmdEdit->click();
    Type(m->txtAlt, alt.trimmed());
    m->cmdOK->click();        // the same site confirmed
    m->cmdSortByName->click();  // already in order of name
    m->mnuExit->trigger();
    QVERIFY(prompts_->records().empty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!m);
    QCOMPARE(folder_->Read("asteroid/MultiLoc.B"), list);

    // The Delta T editor: an entry edited and confirmed unchanged.
    folder_->CopyFromSample("DeltaT.dat");
    folder_->CopyFromSample("DeltaTA.dat");
    const std::string deltaT = folder_->Read("DeltaT.dat");
    {
      frmDeltaT d;
      QVERIFY(ShowActive(&d));
      d.lstDT->setCurrentRow(2);
      d.cmdEditDT->click();
      d.cmdOKDT->click();
      QVERIFY(prompts_->records().empty());
      d.mnuExit->trigger();
      QVERIFY(prompts_->records().empty());
      QVERIFY(!d.isVisible());
    }
    // An entry typed and not confirmed, in another form of the same line: a year with a
    // fraction of none is its year, a dUT1 is written with two decimals.
    {
      frmDeltaT d;
      QVERIFY(ShowActive(&d));
      d.lstDT->setCurrentRow(2);
      d.cmdAddDT->click();
      const QString year = d.txtYearDT->text();
      Type(d.txtYearDT, "1999");
      Type(d.txtYearDT, year + ".0");
      d.mnuExit->trigger();
      QVERIFY(prompts_->records().empty());
      QVERIFY(!d.isVisible());
    }
    {
      frmDeltaT d;
      QVERIFY(ShowActive(&d));
      d.lstDTA->setCurrentRow(0);
      d.cmdEditDTA->click();
      const QString dUT1 = d.txtdUT1->text();
      QCOMPARE(dUT1, QString("-0.04"));
      Type(d.txtdUT1, "-.040");
      QVERIFY(CloseBox(&d));
      QVERIFY(prompts_->records().empty());
    }
    QCOMPARE(folder_->Read("DeltaT.dat"), deltaT);

    // The one-off editor: a star replaced by itself.
    std::string stars;
    for (const char* id : {"alpha", "beta"})
      stars += EncodeOneOffLine({id, "1", "3", "7.25", "-0.012", "-5", "7", "9.5", "0.015", "0.012", "7.5", "8.25"}) +
               "\r\n";
    folder_->Write("starcats/SpecialForAsteroids.dat", stars);
    Project().OneOffPickMode = 0;
    {
      frmOneOff o;
      QVERIFY(ShowActive(&o));
      o.lstSpecial->setCurrentRow(1);
      o.cmdReplace->click();
      QVERIFY(prompts_->records().empty());
      o.mnuExit->trigger();
      QVERIFY(prompts_->records().empty());
      QVERIFY(!o.isVisible());
    }
    QCOMPARE(folder_->Read("starcats/SpecialForAsteroids.dat"), stars);
    // Typed and not added or replaced, in another form of the same line.
    {
      frmOneOff o;
      QVERIFY(ShowActive(&o));
      o.lstSpecial->setCurrentRow(1);
      Type(o.txtRM, "03");
      Type(o.txtMv, "7.50");
      Type(o.txtRS, "7.250");
      PressEscape(&o);
      QVERIFY(prompts_->records().empty());
      QVERIFY(!o.isVisible());
    }

    // The observatory-code editor: a longitude typed, then typed back with a trailing zero.
    folder_->CopyFromSample("asteroid/observty.iau");
    {
      frmIAU c;
      QVERIFY(ShowActive(&c));
      c.lstIAU->setCurrentRow(5);
      c.lstIAU_DblClick();
      const QString longitude = c.txtLong->text();
      Type(c.txtLong, "12.5");
      Type(c.txtLong, longitude + (longitude.contains('.') ? "0" : ".0"));
      c.cmdExit->click();
      QVERIFY(prompts_->records().empty());
      QVERIFY(!c.isVisible());
    }
  }

  // Exit with an Address typed and not saved, and the window system's close: asked; Yes
  // drops it, the file as it was. Escape leaves the window open without a question.
  void settingsEditor() {
    PutINIValue("Addresses", "Address", "Old street 1");
    const std::string before = folder_->Read("tarven.ini");
    Project().DefaultsTab = 2;
    frmDefaults w;
    QVERIFY(ShowActive(&w));
    Type(w.txtAddress, "New street 2");
    PressEscape(&w);
    QVERIFY(prompts_->records().empty());
    QVERIFY(w.isVisible());
    prompts_->AnswerNext(Answer::No);
    w.mnuExit->trigger();
    QCOMPARE(prompts_->records().size(), size_t(1));
    QCOMPARE(prompts_->last()->text, kQuestion);
    QVERIFY(w.isVisible());
    QCOMPARE(w.txtAddress->text(), QString("New street 2"));
    prompts_->AnswerNext(Answer::No);
    QVERIFY(!CloseBox(&w));
    prompts_->AnswerNext(Answer::Yes);
    w.mnuExit->trigger();
    QCOMPARE(prompts_->records().size(), size_t(3));
    QVERIFY(!w.isVisible());
    QCOMPARE(folder_->Read("tarven.ini"), before);
  }

  // A year being added, typed and not confirmed with OK: Exit and the window system's close
  // ask, though the tables are saved.
  void deltaTEditor() {
    folder_->CopyFromSample("DeltaT.dat");
    folder_->CopyFromSample("DeltaTA.dat");
    const std::string before = folder_->Read("DeltaT.dat");
    frmDeltaT w;
    QVERIFY(ShowActive(&w));
    QVERIFY(w.Saved());
    w.cmdAddDT->click();
    Type(w.txtYearDT, "2031");
    Type(w.txtDT, "70.5");
    prompts_->AnswerNext(Answer::No);
    w.mnuExit->trigger();
    QCOMPARE(prompts_->records().size(), size_t(1));
    QCOMPARE(prompts_->last()->text, kQuestion);
    QVERIFY(w.isVisible());
    QCOMPARE(w.txtYearDT->text(), QString("2031"));
    prompts_->AnswerNext(Answer::No);
    QVERIFY(!CloseBox(&w));
    QVERIFY(w.isVisible());
    // Cancelled: nothing left to lose, nothing asked.
    w.cmdCancelDT->click();
    w.mnuExit->trigger();
    QCOMPARE(prompts_->records().size(), size_t(2));
    QVERIFY(!w.isVisible());
    QCOMPARE(folder_->Read("DeltaT.dat"), before);
  }

  // A line being edited, typed and not yet updated, and lines updated and not saved: the
  // window system's close and "Exit without saving" ask.
  void observatoryCodeEditor() {
    folder_->CopyFromSample("asteroid/observty.iau");
    const std::string before = folder_->Read("asteroid/observty.iau");
    frmIAU w;
    QVERIFY(ShowActive(&w));
    w.lstIAU->setCurrentRow(5);
    w.lstIAU_DblClick();
    Type(w.txtLong, "12.5");
    prompts_->AnswerNext(Answer::No);
    QVERIFY(!CloseBox(&w));
    QCOMPARE(prompts_->records().size(), size_t(1));
    QCOMPARE(prompts_->last()->text, kQuestion);
    QVERIFY(w.Editing());
    QCOMPARE(w.txtLong->text(), QString("12.5"));
    w.cmdUpdate->click();
    QVERIFY(!w.Editing());
    prompts_->AnswerNext(Answer::No);
    w.cmdExit->click();
    QCOMPARE(prompts_->records().size(), size_t(2));
    QVERIFY(w.isVisible());
    prompts_->AnswerNext(Answer::Yes);
    w.cmdExit->click();
    QVERIFY(!w.isVisible());
    QCOMPARE(folder_->Read("asteroid/observty.iau"), before);
    // Nothing changed: Exit asks nothing.
    frmIAU again;
    QVERIFY(ShowActive(&again));
    again.cmdExit->click();
    QCOMPARE(prompts_->records().size(), size_t(3));
    // A site typed into the geodetic boxes and not yet converted would be lost too (it was,
    // without a word); typed back to what the boxes held, or converted and the line's edit
    // cancelled, nothing is asked.
    frmIAU geodetic;
    QVERIFY(ShowActive(&geodetic));
    geodetic.lstIAU->setCurrentRow(5);
    geodetic.lstIAU_DblClick();
    const QString longitude = geodetic.txtLongD->text(), latitude = geodetic.txtLatD->text(),
                  height = geodetic.txtH->text();
    Type(geodetic.txtLongD, "144");
    Type(geodetic.txtLatD, "-37");
    Type(geodetic.txtH, "100");
    prompts_->AnswerNext(Answer::No);
    geodetic.cmdExit->click();
    QCOMPARE(prompts_->records().size(), size_t(4));
    QCOMPARE(prompts_->last()->text, kQuestion);
    QVERIFY(geodetic.isVisible());
    QCOMPARE(geodetic.txtLatD->text(), QString("-37"));
    for (const auto& [box, text] : {std::pair{geodetic.txtLongD, longitude}, std::pair{geodetic.txtLatD, latitude},
                                    std::pair{geodetic.txtH, height}}) {
      Type(box, text);
      if (text.isEmpty()) QTest::keyClick(box, Qt::Key_Delete);  // the selection typed over
    }
    QVERIFY(CloseBox(&geodetic));
    QCOMPARE(prompts_->records().size(), size_t(4));
    QVERIFY(ShowActive(&geodetic));
    geodetic.lstIAU_DblClick();
    Type(geodetic.txtLongD, "144");
    Type(geodetic.txtLatD, "-37");
    geodetic.cmdConvert->click();
    geodetic.cmdCancel->click();
    geodetic.cmdExit->click();
    QCOMPARE(prompts_->records().size(), size_t(4));
    QVERIFY(!geodetic.isVisible());
    QCOMPARE(folder_->Read("asteroid/observty.iau"), before);
  }

  // The rebuilds of the element file: a number typed into the Add box and not added would be
  // lost with the window, which saves only its list. Escape, the close box and Exit ask; No
  // keeps the window and the number; Yes closes, the list saved without it.
  void rebuildWindows() {
    folder_->Write("asteroid/AsteroidsAlwaysRead.dat", "00704\r\n");
    for (const bool astorb : {true, false}) {
      std::unique_ptr<ConversionWindow> w;
      if (astorb)
        w = std::make_unique<frmAstorb>();
      else
        w = std::make_unique<frmIAAelements>();
      QVERIFY(ShowActive(w.get()));
      prompts_->Clear();
      Type(w->txtAddAsteroid, "433");
      prompts_->AnswerNext(Answer::No);
      PressEscape(w.get());
      QCOMPARE(prompts_->records().size(), size_t(1));
      QCOMPARE(prompts_->last()->text, std::string("You have changed data, and it has not been saved.\n"
                                                   "Do you wish to close without adding the asteroid typed to the "
                                                   "list?"));
      QCOMPARE(prompts_->last()->defaultAnswer, Answer::No);
      QVERIFY(w->isVisible());
      prompts_->AnswerNext(Answer::No);
      QVERIFY(!CloseBox(w.get()));
      prompts_->AnswerNext(Answer::No);
      w->cmdExit->click();
      QCoreApplication::processEvents();
      QCOMPARE(prompts_->records().size(), size_t(3));
      QVERIFY(w->isVisible());
      QCOMPARE(w->txtAddAsteroid->text(), QString("433"));
      prompts_->AnswerNext(Answer::Yes);
      w->cmdExit->click();
      QCoreApplication::processEvents();
      QVERIFY(!w->isVisible());
      QCOMPARE(folder_->Read("asteroid/AsteroidsAlwaysRead.dat"), std::string("00704\r\n"));
      // Added, or nothing typed: nothing is asked.
      QVERIFY(ShowActive(w.get()));
      Type(w->txtAddAsteroid, "433");
      w->cmdAdd->click();
      PressEscape(w.get());
      QVERIFY(!w->isVisible());
      QCOMPARE(prompts_->records().size(), size_t(4));
      QCOMPARE(folder_->Read("asteroid/AsteroidsAlwaysRead.dat"), std::string("00433\r\n00704\r\n"));
      folder_->Write("asteroid/AsteroidsAlwaysRead.dat", "00704\r\n");
    }
    QVERIFY(prompts_->AllScripted() && prompts_->QueuesEmpty());
  }

  // A star typed into the boxes and not yet added or replaced: Exit and Escape ask (with the
  // editor's own question), though the list is saved.
  void oneOffEditor() {
    std::string text;
    for (const char* id : {"alpha", "beta"})
      text += EncodeOneOffLine({id, "1", "3", "7.25", "-0.012", "-5", "7", "9.5", "0.015", "0.012", "7.5", "8.25"}) +
              "\r\n";
    folder_->Write("starcats/SpecialForAsteroids.dat", text);
    Project().OneOffPickMode = 0;
    frmOneOff w;
    QVERIFY(ShowActive(&w));
    QVERIFY(w.IsSaved());
    w.lstSpecial->setCurrentRow(1);
    Type(w.txtMv, "9.99");
    prompts_->AnswerNext(Answer::No);
    w.mnuExit->trigger();
    QCOMPARE(prompts_->records().size(), size_t(1));
    QCOMPARE(prompts_->last()->text,
             std::string("Changes to star data have not been saved.\nDo you want to exit without saving?"));
    QVERIFY(w.isVisible());
    prompts_->AnswerNext(Answer::No);
    PressEscape(&w);
    QCOMPARE(prompts_->records().size(), size_t(2));
    QVERIFY(w.isVisible());
    QCOMPARE(w.txtMv->text(), QString("9.99"));
    // Chosen again from the list, the boxes hold the star as listed: nothing to lose.
    w.lstSpecial->setCurrentRow(0);
    w.mnuExit->trigger();
    QCOMPARE(prompts_->records().size(), size_t(2));
    QVERIFY(!w.isVisible());
    QCOMPARE(folder_->Read("starcats/SpecialForAsteroids.dat"), text);
  }

 private:
  std::unique_ptr<testing::TempProgramFolder> folder_;
  std::unique_ptr<ScriptedPrompts> prompts_;
};

QTEST_MAIN(TestUnsavedWork)
#include "tst_unsaved_work.moc"
