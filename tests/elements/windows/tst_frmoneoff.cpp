// The one-off star list window driven without a person: as the editor (add, replace,
// delete, save, leave) and as the picker (compute, abort), with the prompts scripted.
#include <QAction>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include "common/project.h"
#include "common/prompts.h"
#include "common/windows/help.h"
#include "common/windows/qt_prompts.h"
#include "elements/one_off.h"
#include "elements/windows/frmOneOff.h"
#include "support/pasted_text.h"
#include "support/temp_folder.h"
#include "support/window_waits.h"

using namespace tarven;

namespace {

std::string Line(const char* id, const char* rh, const char* dd) {
  const OneOffBoxes b{id, rh, "3", "7.25", "-0.012", dd, "7", "9.5", "0.015", "0.012", "7.5", "8.25"};
  return EncodeOneOffLine(b);
}

QStringList Items(const QListWidget* list) {
  QStringList out;
  for (int i = 0; i < list->count(); ++i) out << list->item(i)->text().left(20).trimmed();
  return out;
}

void Fill(frmOneOff& w, const char* id, const char* rh, const char* dd) {
  w.txtIdentifier->setText(id);
  w.txtRH->setText(rh);
  w.txtRM->setText("10");
  w.txtRS->setText("1.5");
  w.txtMuRA->setText("0");
  w.txtDD->setText(dd);
  w.txtDM->setText("20");
  w.txtDS->setText("30");
  w.txtMuDec->setText("");
  w.txtParallax->setText("");
  w.txtMv->setText("9.1");
  w.txtMp->setText("9.9");
}

}  // namespace

class TestOneOff : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    folder_ = std::make_unique<testing::TempProgramFolder>();
    folder_->CopyFromSample("help");
    // Written out of order: the window shows them sorted without regard to case.
    std::string text;
    for (const auto& l : {Line("zeta", "5", "-5"), Line("Beta", "3", "10"), Line("alpha", "1", "-0")}) {
      text.append(l);
      text.append("\r\n");
    }
    folder_->Write("starcats/SpecialForAsteroids.dat", text);
    prompts_ = std::make_unique<ScriptedPrompts>();
    Project().OneOffPickMode = 0;
    Project().AbortRequested = true;
  }
  void cleanup() {
    if (auto* h = CurrentHelpWindow()) delete h;
    prompts_.reset();
    folder_.reset();
  }

  void editorLoadsTheListSortedAndShowsTheFirstStar() {
    frmOneOff w;
    QCOMPARE(w.windowTitle(), QString("Edit 'One-off' catalogue"));
    QCOMPARE(w.txtIdentifier->toolTip(), QString("Format: alpha-numeric, up to 15 characters"));
    QVERIFY(!w.fraEdit->isHidden());
    QVERIFY(w.fraCompute->isHidden());
    QVERIFY(w.mnuSave->isVisible() && w.mnuExit->isVisible());
    QVERIFY(!Project().AbortRequested);
    QCOMPARE(Items(w.lstSpecial), QStringList({"alpha", "Beta", "zeta"}));
    QCOMPARE(w.lstSpecial->currentRow(), 0);
    QCOMPARE(w.txtIdentifier->text(), QString("alpha"));
    QCOMPARE(w.txtRH->text(), QString(" 1"));
    QCOMPARE(w.txtDD->text(), QString("- 0"));
    QCOMPARE(w.txtRS->text(), QString(" 7.2500"));
    QVERIFY(w.IsSaved());
    // Choosing another entry shows it.
    w.lstSpecial->setCurrentRow(2);
    QCOMPARE(w.txtIdentifier->text(), QString("zeta"));
    QCOMPARE(w.txtMuRA->text(), QString("-.012000"));
  }

  void addRejectsBadCoordinatesAndKeepsTheOrder() {
    frmOneOff w;
    Fill(w, "Gamma", "x", "12");
    w.cmdOK->click();
    QCOMPARE(prompts_->messages(), std::vector<std::string>{"Invalid star coordinates are specified."});
    QCOMPARE(prompts_->last()->icon, Icon::Warning);
    QCOMPARE(w.focusWidget(), w.txtRH);  // the box that holds no number
    QCOMPARE(w.lstSpecial->count(), 3);
    QVERIFY(w.IsSaved());

    Fill(w, "Gamma", "4", "12");
    w.cmdOK->click();
    QCOMPARE(Items(w.lstSpecial), QStringList({"alpha", "Beta", "Gamma", "zeta"}));
    QVERIFY(!w.IsSaved());
    QCOMPARE(StdStr(w.lstSpecial->item(2)->text()).size(), size_t{80});

    w.mnuSave->trigger();
    QVERIFY(w.IsSaved());
    const auto lines = LoadOneOffList(folder_->path() / "starcats" / "SpecialForAsteroids.dat");
    QCOMPARE(lines.size(), size_t{4});
    QCOMPARE(QString::fromStdString(lines[2]), w.lstSpecial->item(2)->text());
    const std::string saved = folder_->Read("starcats/SpecialForAsteroids.dat");
    QCOMPARE(saved.size(), size_t{4 * 82});  // 80 columns and CR LF a line
  }

  // Dec +95 and RA 25h 75m are not added, nor put in place of a star: the field is named,
  // by the readers' ranges, and the list stays as it was.
  void addAndReplaceRefuseAFieldOutsideItsRange() {
    frmOneOff w;
    const struct {
      const char* rh;
      const char* rm;
      const char* dd;
      const char* says;
      QLineEdit* box;  // named and given the focus
    } kCases[] = {
        {"4", "10", "+95", "the declination degrees field holds \"95\", which lies outside 0 to 90.", w.txtDD},
        {"25", "75", "12", "the right ascension hours field holds \"25\", which lies outside 0 to 23.", w.txtRH},
        {"4", "75", "12", "the right ascension minutes field holds \"75\", which lies outside 0 to 59.", w.txtRM},
    };
    for (const auto& c : kCases) {
      for (QPushButton* button : {w.cmdOK, w.cmdReplace}) {
        w.lstSpecial->setCurrentRow(1);
        Fill(w, "Gamma", c.rh, c.dd);
        w.txtRM->setText(c.rm);
        prompts_->Clear();
        button->click();
        QCOMPARE(prompts_->messages(),
                 std::vector<std::string>{"The star typed: " + std::string(c.says) + "\n\nThe list is unchanged."});
        QCOMPARE(prompts_->last()->icon, Icon::Warning);
        QCOMPARE(w.focusWidget(), c.box);
        QCOMPARE(Items(w.lstSpecial), QStringList({"alpha", "Beta", "zeta"}));
        QVERIFY(w.IsSaved());
      }
    }
    // A proper motion that is no number is named too, not written as 0.
    Fill(w, "Gamma", "4", "12");
    w.txtMuRA->setText("nan");
    prompts_->Clear();
    w.cmdOK->click();
    QCOMPARE(prompts_->messages(),
             std::vector<std::string>{"The star typed: the proper motion in right ascension field holds \"nan\", "
                                      "which is not a number.\n\nThe list is unchanged."});
    QCOMPARE(w.lstSpecial->count(), 3);
  }

  // The list holds one byte a letter (Latin-1): an identifier with a letter beyond it is
  // refused on Add and Replace, naming the box; the list stays as it was.
  void anIdentifierBeyondLatin1IsRefusedNamingItsBox() {
    frmOneOff w;
    for (QPushButton* button : {w.cmdOK, w.cmdReplace}) {
      w.lstSpecial->setCurrentRow(1);
      Fill(w, "Gamma", "4", "12");
      w.txtIdentifier->setText(QString::fromUtf8("Ōsaka star"));
      prompts_->Clear();
      button->click();
      QCOMPARE(prompts_->messages(),
               std::vector<std::string>{"The Identifier box holds \"Ōsaka star\": the letter \"Ō\" cannot be stored in "
                                        "the file, which holds one byte a letter (Latin-1).\n\nThe list is unchanged."});
      QCOMPARE(Items(w.lstSpecial), QStringList({"alpha", "Beta", "zeta"}));
      QCOMPARE(w.focusWidget(), w.txtIdentifier);
      QVERIFY(w.IsSaved());
    }
  }

  // A tab or another control character pasted into the Identifier box is refused on Add
  // and Replace, naming the box, before the list changes: the tab was once written into
  // the line, whose list the picker and the unattended prediction then refused whole.
  void aPastedTabOrControlCharacterIsRefusedNamingItsBox() {
    const std::string before = folder_->Read("starcats/SpecialForAsteroids.dat");
    frmOneOff w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const struct {
      QString text;
      const char* named;
    } cases[] = {
        {"HD 44901\tHIP 30640", "The Identifier box holds a tab after \"HD 44901\": "},
        {QString("HD 44901") + QChar(0x1B), "The Identifier box holds a control character (code 27) after \"HD 44901\": "},
    };
    for (const auto& c : cases) {
      for (QPushButton* button : {w.cmdOK, w.cmdReplace}) {
        w.lstSpecial->setCurrentRow(1);
        Fill(w, "Gamma", "4", "12");
        QVERIFY(testing::PasteInto(w.txtIdentifier, c.text));
        w.cmdOK->setFocus();
        prompts_->Clear();
        button->click();
        QCOMPARE(prompts_->messages(),
                 std::vector<std::string>{c.named + std::string("no tab, line end or other control character can be "
                                                                "stored in the file.\n\nThe list is unchanged.")});
        QCOMPARE(Items(w.lstSpecial), QStringList({"alpha", "Beta", "zeta"}));
        QCOMPARE(w.focusWidget(), w.txtIdentifier);
        QVERIFY(w.IsSaved());
      }
    }
    QCOMPARE(folder_->Read("starcats/SpecialForAsteroids.dat"), before);
  }

  void eightBitLinesKeepEveryColumn() {
    // A Latin-1 identifier in the file (one byte) and an accent typed into the box: once
    // each went through UTF-8 and moved the columns after it (RA 10.14 h read as 0.40 h).
    const std::string latin = "Alcyon\xE9 star";  // "Alcyoné star" in Latin-1
    const std::string line = Line(latin.c_str(), "10", "24");
    folder_->Write("starcats/SpecialForAsteroids.dat", line + "\r\n");
    frmOneOff w;
    QCOMPARE(w.txtIdentifier->text(), QString::fromUtf8("Alcyoné star"));
    QCOMPARE(w.txtRH->text(), QString("10"));
    QCOMPARE(w.txtDD->text(), QString("+24"));
    w.cmdReplace->click();  // the shown star back into its line
    w.txtIdentifier->setText(QString::fromUtf8("Ré"));
    w.cmdOK->click();
    QVERIFY(prompts_->records().empty());
    w.mnuSave->trigger();
    const auto lines = LoadOneOffList(folder_->path() / "starcats" / "SpecialForAsteroids.dat");
    QCOMPARE(lines.size(), size_t{2});
    QCOMPARE(lines[0], line);  // byte for byte
    QCOMPARE(lines[1].size(), size_t{80});
    QCOMPARE(lines[1].substr(0, 3), std::string("R\xE9 "));
    QCOMPARE(lines[1].substr(20), line.substr(20));  // the same place, in the same columns
    Project().OneOffPickMode = 1;
    frmOneOff picker;
    picker.lstSpecial->setCurrentRow(0);
    picker.cmdCompute->click();
    QCOMPARE(Project().OneOffID.substr(0, 12), latin);
    QVERIFY(std::fabs(Project().OneOffRA - (10 + 3 / 60.0 + 7.25 / 3600) * M_PI / 12) < 1e-9);
  }

  // A line the reader takes goes back through Replace and Save with its values: the sample
  // Aldebaran with "+6" in its degree columns, magnitudes of three decimals and a proper
  // motion of seven. A declination beyond the pole is named as typed.
  void replaceWithoutAChangeKeepsTheValues() {
    const std::string line = "Aldebaran HIP 21421   43555.2386 .0044123 ++63033.484 -.18894  .0489 0.871 2.425";
    folder_->Write("starcats/SpecialForAsteroids.dat", line + "\r\n");
    frmOneOff w;
    QCOMPARE(w.txtDD->text(), QString("++6"));
    w.cmdReplace->click();
    QVERIFY(prompts_->records().empty());
    w.mnuSave->trigger();
    std::string written = line;
    written.replace(43, 1, " ");  // "+ 6": the editor's form of the same degrees
    QCOMPARE(folder_->Read("starcats/SpecialForAsteroids.dat"), written + "\r\n");
    QVERIFY(std::fabs(DecodeOneOffStar(written).Dec - DecodeOneOffStar(line).Dec) < 1e-15);

    w.txtDD->setText("+90");
    w.txtDM->setText("30");
    w.txtDS->setText("33.484");
    w.cmdReplace->click();
    QCOMPARE(prompts_->messages(),
             std::vector<std::string>{"The star typed: the declination field holds \"+90 30 33.484\", which lies "
                                      "beyond the pole (90 degrees).\n\nThe list is unchanged."});
  }

  void replaceKeepsThePlaceAndSaveFollowsTheList() {
    frmOneOff w;
    w.lstSpecial->setCurrentRow(0);
    // A shown star passes the check as it stands (the degrees box holds "- 0").
    w.txtIdentifier->setText("omega");
    w.cmdReplace->click();
    QVERIFY(prompts_->records().empty());
    QCOMPARE(Items(w.lstSpecial), QStringList({"omega", "Beta", "zeta"}));
    QCOMPARE(w.lstSpecial->item(0)->text().mid(42, 3), QString("- 0"));
    w.mnuSave->trigger();
    const std::string saved = folder_->Read("starcats/SpecialForAsteroids.dat");
    QCOMPARE(QString::fromStdString(saved.substr(0, 5)), QString("omega"));
    // Without a selection Replace does nothing.
    w.lstSpecial->clearSelection();
    w.txtIdentifier->setText("nothing");
    w.cmdReplace->click();
    QCOMPARE(Items(w.lstSpecial), QStringList({"omega", "Beta", "zeta"}));
  }

  void deleteAsksFirst() {
    frmOneOff w;
    w.lstSpecial->setCurrentRow(1);
    const QString entry = w.lstSpecial->item(1)->text();
    prompts_->AnswerNext(Answer::No);
    w.cmdDelete->click();
    QCOMPARE(w.lstSpecial->count(), 3);
    QCOMPARE(QString::fromStdString(prompts_->last()->text), entry + "\n\nDelete this star?");
    QCOMPARE(prompts_->last()->icon, Icon::Question);
    QCOMPARE(prompts_->last()->buttons, Buttons::YesNo);
    prompts_->AnswerNext(Answer::Yes);
    w.cmdDelete->click();
    QCOMPARE(Items(w.lstSpecial), QStringList({"alpha", "zeta"}));
    QVERIFY(w.lstSpecial->selectedItems().isEmpty());
    QCOMPARE(w.txtIdentifier->text(), QString(""));
    QCOMPARE(w.txtRS->text().trimmed(), QString(""));
    QVERIFY(!w.IsSaved());
  }

  void exitAsksAboutUnsavedChanges() {
    frmOneOff w;
    w.show();
    Fill(w, "Gamma", "4", "12");
    w.cmdOK->click();
    prompts_->AnswerNext(Answer::No);
    w.mnuExit->trigger();
    QVERIFY(w.isVisible());
    QCOMPARE(QString::fromStdString(prompts_->last()->text),
             QString("Changes to star data have not been saved.\nDo you want to exit without saving?"));
    QCOMPARE(prompts_->last()->icon, Icon::Warning);
    QCOMPARE(prompts_->last()->defaultAnswer, Answer::No);
    prompts_->AnswerNext(Answer::Yes);
    w.mnuExit->trigger();
    QVERIFY(!w.isVisible());
    // Nothing was written.
    QCOMPARE(LoadOneOffList(folder_->path() / "starcats" / "SpecialForAsteroids.dat").size(), size_t{3});
  }

  void missingOrShortFileGivesAnEmptyList() {
    std::filesystem::remove(folder_->path() / "starcats" / "SpecialForAsteroids.dat");
    {
      frmOneOff w;
      QCOMPARE(w.lstSpecial->count(), 0);
      QVERIFY(!w.IsSaved());  // leaving asks even though nothing changed
      w.show();
      prompts_->AnswerNext(Answer::Yes);
      w.mnuExit->trigger();
      QCOMPARE(prompts_->records().size(), size_t{1});
    }
    folder_->Write("starcats/SpecialForAsteroids.dat", std::string(38, 'x') + "\r\n");
    frmOneOff w;
    QCOMPARE(w.lstSpecial->count(), 0);
    QVERIFY(w.IsSaved());
  }

  void pickerHandsTheChosenStarOver() {
    Project().OneOffPickMode = -1;
    Project().OneOffID = "unchanged";
    frmOneOff w;
    w.show();
    QCOMPARE(w.windowTitle(), QString("Select star for prediction"));
    QVERIFY(w.fraEdit->isHidden());
    QVERIFY(!w.fraCompute->isHidden());
    QVERIFY(!w.mnuSave->isVisible() && !w.mnuExit->isVisible());
    w.lstSpecial->clearSelection();
    w.cmdCompute->click();  // nothing selected: nothing happens
    QVERIFY(w.isVisible());
    QCOMPARE(QString::fromStdString(Project().OneOffID), QString("unchanged"));

    w.lstSpecial->setCurrentRow(2);  // zeta: 5 h 3 m 7.25 s, -5 deg 7' 9.5"
    w.cmdCompute->click();
    QVERIFY(!w.isVisible());
    QVERIFY(!Project().AbortRequested);
    QCOMPARE(QString::fromStdString(Project().OneOffID), QString("zeta                "));
    QCOMPARE(Project().OneOffRA, (5 + 3.0 / 60 + 7.25 / 3600) * 15 / 57.2957795130825);
    QCOMPARE(Project().OneOffDec, -(5 + 7.0 / 60 + 9.5 / 3600) / 57.2957795130825);
    QCOMPARE(static_cast<float>(Project().OneOffMv), 7.5f);
    QCOMPARE(static_cast<float>(Project().OneOffParallax), static_cast<float>(0.012 / 3600 / 57.2957795130825));
  }

  void pickerAbortLeavesTheStarAsItWas() {
    Project().OneOffPickMode = -1;
    Project().OneOffID = "unchanged";
    Project().OneOffRA = 1.25;
    {
      frmOneOff w;
      QVERIFY(!Project().AbortRequested);  // cleared on loading
      w.show();
      w.cmdAbort->click();
      QVERIFY(!w.isVisible());
      QVERIFY(Project().AbortRequested);
    }
    QCOMPARE(QString::fromStdString(Project().OneOffID), QString("unchanged"));
    QCOMPARE(Project().OneOffRA, 1.25);
    // Closed by the window system, the picker counts as aborted too.
    frmOneOff w;
    w.show();
    QVERIFY(!Project().AbortRequested);
    w.close();
    QVERIFY(!w.isVisible());
    QVERIFY(Project().AbortRequested);
    // Escape leaves it as the close box does: aborted.
    frmOneOff again;
    again.show();
    QVERIFY(!Project().AbortRequested);
    QTest::keyClick(&again, Qt::Key_Escape);
    QVERIFY(!again.isVisible());
    QVERIFY(Project().AbortRequested);
  }

  void enterMovesOnAndHelpOpensTheWindowsPage() {
    frmOneOff w;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.txtRH->setFocus();
    QTest::keyClick(w.txtRH, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.txtRM));
    QTRY_COMPARE_WITH_TIMEOUT(w.txtRM->selectedText(), w.txtRM->text(), testing::kWindowSystemWait);
    w.mnuHelp->trigger();
    QVERIFY(CurrentHelpWindow());
    QCOMPARE(CurrentHelpWindow()->CurrentTopic(), frmOneOff::kHelpTopic);
    QVERIFY(CurrentHelpWindow()->toPlainText().contains("one-off star"));
  }

 private:
  std::unique_ptr<testing::TempProgramFolder> folder_;
  std::unique_ptr<ScriptedPrompts> prompts_;
};

QTEST_MAIN(TestOneOff)
#include "tst_frmoneoff.moc"
