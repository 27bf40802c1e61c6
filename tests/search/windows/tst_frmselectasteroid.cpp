// The single-asteroid picker's window: its label shows every line of the text it is given,
// and a name with a Latin-1 letter is looked up and shown as the element file holds it.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "common/project.h"
#include "common/prompts.h"
#include "components/element_record.h"
#include "search/search_state.h"
#include "search/windows/frmSelectAsteroid.h"
#include "support/temp_folder.h"

using namespace tarven;

class TestSelectAsteroid : public QObject {
  Q_OBJECT
 private slots:
  void theLabelIsNeverClipped() {
    testing::TempProgramFolder folder;
    ScriptedPrompts prompts;
    frmSelectAsteroid picker;
    const QString label = "Search for events Starting with the following asteroid (by Number OR Name)";
    int shown = 0, needed = 0, oneLine = 0;
    bool below = false;
    QTimer::singleShot(0, &picker, [&] {
      shown = picker.Label->height();
      needed = picker.Label->heightForWidth(picker.Label->width());
      oneLine = picker.Label->fontMetrics().height();
      below = picker.txtName->geometry().top() >= picker.Label->geometry().bottom();
      picker.cmdAbort->click();
    });
    QVERIFY(!picker.Pick("Set First Asteroid for search", label));
    // Every line of the word-wrapped label (two or more) fits its place.
    QVERIFY(needed > oneLine);
    QVERIFY2(shown >= needed, qPrintable(QString("%1 of %2 pixels shown").arg(shown).arg(needed)));
    QVERIFY(below);
  }

  void aLatin1NameIsFoundAndShownAsItStands() {
    testing::TempProgramFolder folder;
    ScriptedPrompts prompts;
    ElementRecord r;
    r.Number = "  9999";
    r.Name = "Mu\xF1oz";  // "Muñoz" in Latin-1, as the element files hold names
    r.EpochYear = "2024";
    r.EpochMonth = "1";
    r.EpochDay = "1.0";
    r.Eccentricity = "0.1";
    r.SemiMajorAxis = "2.5";
    folder.Write("asteroid/UserAsteroid.dat", r.ToBytes());
    Project().AsteroidFile = "\\asteroid\\UserAsteroid.dat";
    frmSelectAsteroid picker;
    picker.txtName->setText(QString::fromUtf8("Muñ"));
    QTimer::singleShot(0, &picker, [&] {
      picker.cmdOK->click();
      if (picker.isVisible()) picker.cmdAbort->click();  // not found: no hanging dialog
    });
    QVERIFY(picker.Pick("Set Single Asteroid for search", "by Number OR Name"));
    QVERIFY(prompts.messages().empty());
    QCOMPARE(SearchValues().AsteroidRecNum, 1);
    QVERIFY(SearchValues().ObjectLabel.find("Mu\xF1oz") != std::string::npos);
  }
};

QTEST_MAIN(TestSelectAsteroid)
#include "tst_frmselectasteroid.moc"
