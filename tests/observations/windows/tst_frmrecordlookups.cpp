// The record window's look-ups driven without a person: the star details from the
// catalogues with the magnitude drop, the object details with the ephemeris check, and
// the conversion of an observer's site to WGS84 in its own window.
#include <erfa.h>
#include <erfam.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "app/windows/frmPlanetCoords.h"
#include "common/files.h"
#include "common/project.h"
#include "common/prompts.h"
#include "common/text.h"
#include "components/astro_utilities.h"
#include "observations/star_lookup.h"
#include "observations/windows/frmRecordObservation.h"
#include "observations/windows/frmWGS84.h"
#include "search/event_record.h"
#include "support/temp_folder.h"
#include "support/tycho2_excerpt.h"

using namespace tarven;
namespace fs = std::filesystem;

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;

QString Q(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }

QStringList StarBoxes(frmRecordObservation* w) {
  return {w->txtRAH->text(), w->txtRAM->text(), w->txtRAS->text(), w->txtDD->text(),
          w->txtDM->text(),  w->txtDS->text(),  w->txtStarMag->text()};
}

QStringList ObjectBoxes(frmRecordObservation* w) {
  return {w->txtAsteroid->text(), w->txtDia->text(),  w->txtDRA->text(),      w->txtDRA2->text(),
          w->txtDDec->text(),     w->txtDDec2->text(), w->txtParallax->text(), w->txtAsterMag->text()};
}

// The first event of the sample search's event file.
EventRecord FirstSampleEvent() {
  std::ifstream in(testing::TestData("display/PRDEVENT.SAMPLE"), std::ios::binary);
  std::string bytes(440, '\0');
  in.read(bytes.data(), 440);
  EventRecord r;
  DecodeEventRecord(bytes, r);
  return r;
}

// A site on a datum moved to WGS84 exactly: geodetic to geocentric on the datum's
// ellipsoid, the datum's shift, geocentric to geodetic on WGS84 (ERFA).
void ExactWGS84(int datum, double lonDeg, double latDeg, double& lon, double& lat) {
  const GeodeticDatum& d = BuiltInDatums()[static_cast<size_t>(datum)];
  double xyz[3];
  eraGd2gce(d.ellipsoid.a, d.ellipsoid.f, lonDeg / kDegreesPerRadian, latDeg / kDegreesPerRadian, 0, xyz);
  xyz[0] += d.dX;
  xyz[1] += d.dY;
  xyz[2] += d.dZ;
  double a = 0, f = 0, h = 0;
  eraEform(ERFA_WGS84, &a, &f);
  eraGc2gde(a, f, xyz, &lon, &lat, &h);
  lon *= kDegreesPerRadian;
  lat *= kDegreesPerRadian;
}

double Angle(const QLineEdit* d, const QLineEdit* m, const QLineEdit* s) {
  const double v = std::fabs(Val(d->text().toStdString())) + Val(m->text().toStdString()) / 60 +
                   Val(s->text().toStdString()) / 3600;
  return d->text().contains('-') ? -v : v;
}

}  // namespace

class TestRecordLookups : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    folder_ = std::make_unique<testing::TempProgramFolder>();
    folder_->CopyFromSample("tarven.ini");
    fs::create_directories(folder_->path() / "asteroid");
    prompts_ = std::make_unique<ScriptedPrompts>();
    Project().LargeScreen = false;
    w_ = new frmRecordObservation;
    w_->Today = [] { return CivilDate{2025, 3, 20}; };
    w_->mnuNew->trigger();
    prompts_->Clear();
  }
  void cleanup() {
    delete w_.data();
    if (auto* p = frmPlanetCoords::Current()) delete p;
    prompts_.reset();
    folder_.reset();
  }

  void hipparcosStarAndMagnitudeDrop() {
    folder_->CopyFromSample("starcats/Tycho2.dat");
    folder_->CopyFromSample("starcats/Hipparcos Index.dat");
    w_->txtHipparcos->setText("49669");  // Regulus, on the date New gave: 2025 March 20
    w_->cmdStar->click();
    QVERIFY(prompts_->records().empty());
    const auto want = LookUpHipparcos("49669", {"2025", "3", "20"});
    QCOMPARE(StarBoxes(w_), (QStringList{Q(want.place.RAH), Q(want.place.RAM), Q(want.place.RAS), Q(want.place.DD),
                                         Q(want.place.DM), Q(want.place.DS), "1.37"}));
    QCOMPARE(w_->txtRAH->text(), QString("10"));
    QCOMPARE(w_->txtDD->text(), QString(" 11"));
    // No object magnitude: no drop. Typing one shows it; a magnitude of 0 hides it again.
    QVERIFY(!w_->lblMagDrop->isVisibleTo(w_));
    w_->txtAsterMag->setText("8.5");
    QVERIFY(w_->lblMagDrop->isVisibleTo(w_));
    QCOMPARE(w_->lblMagDrop->text(), QString("Magnitude drop = 7.13"));
    w_->txtStarMag->setText("8.5");
    QCOMPARE(w_->lblMagDrop->text(), QString("Magnitude drop = 0.75"));
    w_->txtAsterMag->setText("0");
    QVERIFY(!w_->lblMagDrop->isVisibleTo(w_));

    // A number without a star: the message, the boxes as they were.
    const QStringList before = StarBoxes(w_);
    w_->txtHipparcos->setText("672");
    w_->cmdStar->click();
    QCOMPARE(prompts_->last()->text, std::string("HIP 672 not found\n\nCheck number, or enter coordinates manually"));
    QCOMPARE(prompts_->last()->icon, Icon::Warning);
    QCOMPARE(StarBoxes(w_), before);
    // "Other" and UCAC2 without its index do nothing at all.
    prompts_->Clear();
    for (int entry : {3, 2}) {
      w_->cmbCatalogue->setCurrentIndex(entry);
      w_->cmbCatalogue_Click();
      QVERIFY(w_->txtStar->isVisibleTo(w_) && !w_->txtHipparcos->isVisibleTo(w_));
      w_->txtStar->setText("24000100");
      w_->cmdStar->click();
    }
    QVERIFY(prompts_->records().empty());
    QCOMPARE(StarBoxes(w_), before);
  }

  void tycho2Star() {
    testing::WriteTycho2Excerpt(*folder_);
    w_->cmbCatalogue->setCurrentIndex(1);
    w_->cmbCatalogue_Click();
    QVERIFY(w_->txtTycho1->isVisibleTo(w_) && w_->txtTycho3->isVisibleTo(w_) && !w_->txtStar->isVisibleTo(w_));
    w_->txtTycho1->setText("360");
    w_->txtTycho2->setText("636");
    w_->cmdStar->click();
    QVERIFY(prompts_->records().empty());
    const auto want = LookUpTycho2("360", "636", "", {"2025", "3", "20"});
    QCOMPARE(w_->txtRAS->text(), Q(want.place.RAS));
    QCOMPARE(w_->txtRAH->text(), QString("15"));
    w_->txtTycho3->setText("2");
    w_->cmdStar->click();
    QCOMPARE(prompts_->last()->text, std::string("TYC 360-636-2 not found\n\nCheck number, or enter coordinates manually"));
    // Without the region file: a message that names it.
    fs::remove(folder_->path() / "starcats" / "Gsc Fields.dat");
    w_->txtTycho3->setText("");
    w_->cmdStar->click();
    QCOMPARE(prompts_->last()->icon, Icon::Error);
    QVERIFY(prompts_->last()->text.find("Gsc Fields.dat") != std::string::npos);
    QCOMPARE(w_->txtRAS->text(), Q(want.place.RAS));
  }

  void asteroidDetailsAndTheEphemerisCheck() {
    folder_->CopyFromSample("asteroid/Asteroid.dat");
    folder_->CopyFromSample("planets");
    const EventRecord e = FirstSampleEvent();
    QCOMPARE(e.dateText, std::string("2025 Feb 02"));  // (2) Pallas
    w_->txtYear->setText("2025");
    w_->txtMonth->setText("2");
    w_->txtDay->setText("2");
    w_->txtHr->setText(QString::number(e.utHour + e.utMinutes / 60, 'f', 4));
    w_->txtAsteroidNo->setText(Q(e.number));
    const StarPlaceTexts star = StarPlaceBoxes(e.starRAHours, e.starDecDegrees, 0);
    w_->txtRAH->setText(Q(star.RAH));
    w_->txtRAM->setText(Q(star.RAM));
    w_->txtRAS->setText(Q(star.RAS));
    w_->txtDD->setText(Q(star.DD));
    w_->txtDM->setText(Q(star.DM));
    w_->txtDS->setText(Q(star.DS));
    w_->txtStarMag->setText("9.1");
    w_->cmdGetAsteroid->click();
    QVERIFY2(prompts_->records().empty(), prompts_->records().empty() ? "" : prompts_->last()->text.c_str());
    // The element file's name without the blanks that pad its field.
    QCOMPARE(w_->txtAsteroid->text(), Q(TrimRight(e.name)));
    QCOMPARE(w_->txtDia->text(), Q(e.diameterField));
    QCOMPARE(w_->txtDRA->text().size(), 8);
    QCOMPARE(w_->txtDDec->text().size(), 7);
    QVERIFY(std::fabs(Val(w_->txtDRA->text().toStdString()) - e.hourlyDRA) < 0.01);
    QVERIFY(std::fabs(Val(w_->txtDDec->text().toStdString()) - e.hourlyDDec) < 0.05);
    // The event file holds the distance to 0.001 AU.
    QVERIFY(std::fabs(Val(w_->txtParallax->text().toStdString()) - 8.794 / e.distance) < 5e-4);
    QVERIFY(w_->lblMagDrop->isVisibleTo(w_));  // the object's magnitude came with it

    // A name of the element file's 15 characters is cut to the 13 a report holds, and the
    // user is told (it was cut without a word).
    const std::string sample = folder_->Read("asteroid/Asteroid.dat");
    std::string elements = sample;
    QCOMPARE(elements.substr(129, 12), std::string("     2Pallas"));
    elements.replace(129 + 6, 15, "Pallas-Minerva2");
    folder_->Write("asteroid/Asteroid.dat", elements);
    w_->cmdGetAsteroid->click();
    QCOMPARE(w_->txtAsteroid->text(), QString("Pallas-Minerv"));
    QCOMPARE(prompts_->messages(),
             std::vector<std::string>{"The object's name in the element file, \"Pallas-Minerva2\", is longer than the 13 "
                                      "characters a report holds of it: the object name box holds \"Pallas-Minerv\". "
                                      "Change it there if another form of the name is wanted."});
    QCOMPARE(prompts_->last()->icon, Icon::Information);
    prompts_->Clear();
    folder_->Write("asteroid/Asteroid.dat", sample);

    // A day later the asteroid is far from the star: the boxes are filled, then the message.
    w_->txtDay->setText("3");
    w_->txtDRA->clear();
    w_->cmdGetAsteroid->click();
    QCOMPARE(prompts_->records().size(), size_t(1));
    QCOMPARE(prompts_->last()->icon, Icon::Error);
    QVERIFY(prompts_->last()->text.rfind("Star and Asteroid coordinates do not match", 0) == 0);
    QVERIFY(!w_->txtDRA->text().isEmpty());

    // An asteroid not in the element file changes nothing.
    const QStringList before = ObjectBoxes(w_);
    w_->txtAsteroidNo->setText("228");
    w_->cmdGetAsteroid->click();
    QCOMPARE(prompts_->last()->icon, Icon::Warning);
    QVERIFY(prompts_->last()->text.rfind("This asteroid is not contained", 0) == 0);
    QCOMPARE(ObjectBoxes(w_), before);

    // A date without planet coordinates: the message, and the planet coordinate window.
    w_->txtAsteroidNo->setText("2");
    w_->txtYear->setText("1890");
    w_->cmdGetAsteroid->click();
    QCOMPARE(prompts_->last()->icon, Icon::Error);
    QVERIFY(prompts_->last()->text.rfind("The date of this event is outside the range", 0) == 0);
    QVERIFY(frmPlanetCoords::Current() && frmPlanetCoords::Current()->isVisible());
    QCOMPARE(ObjectBoxes(w_), before);

    // No number and no planet: nothing at all.
    prompts_->Clear();
    w_->txtAsteroidNo->clear();
    w_->cmdGetAsteroid->click();
    QVERIFY(prompts_->records().empty());
    QCOMPARE(ObjectBoxes(w_), before);
  }

  void planetDetails() {
    w_->optObject[1]->click();
    QVERIFY(w_->fraPlanets->isVisibleTo(w_));
    w_->txtAsteroidNo->setText("2");
    w_->txtDia->setText("6779");
    w_->txtAsteroid->setText("old");
    w_->cmbPlanet->setCurrentIndex(3);
    w_->cmbPlanet_Click();
    QCOMPARE(w_->txtAsteroid->text(), QString());  // choosing a planet empties the name
    QCOMPARE(w_->cmbMoon->count(), 3);  // the blank entry, Phobos, Deimos
    w_->cmdGetAsteroid->click();
    QCOMPARE(w_->txtAsteroid->text(), QString("Mars"));
    QCOMPARE(w_->txtDia->text(), QString("6779"));
    QVERIFY(Val(w_->txtParallax->text().toStdString()) > 1);  // Mars is within 9 AU
    // Jupiter's moons fill the moon list; a moon's name and diameter come with its details.
    w_->cmbPlanet->setCurrentIndex(4);
    w_->cmbPlanet_Click();
    QCOMPARE(w_->cmbMoon->count(), 17);
    QCOMPARE(w_->cmbMoon->itemText(1), QString("Io "));
    QCOMPARE(w_->cmbMoon->itemText(3), QString("Ganymede "));
    w_->cmbMoon->setCurrentIndex(3);
    w_->cmdGetAsteroid->click();
    QCOMPARE(w_->txtAsteroid->text(), QString("Ganymede"));
    QVERIFY(Val(w_->txtDia->text().toStdString()) > 5000);
    // Venus has none.
    w_->cmbPlanet->setCurrentIndex(2);
    w_->cmbPlanet_Click();
    QCOMPARE(w_->cmbMoon->count(), 1);
    // The planet form without a planet refuses with a word.
    w_->cmbPlanet->setCurrentIndex(-1);
    w_->cmdGetAsteroid->click();
    QCOMPARE(prompts_->last()->text, std::string("Choose the planet in the list first."));
  }

  void wgs84ConversionOfSitesOnThreeDatums() {
    // The record window's datum opens the window on that datum; a site in each of the
    // three formats is read, shifted and shown beside the site as read.
    struct Case {
      int recordDatum;
      const char* listEntry;
      int format;
      const char *d1, *m1, *s1, *d2, *m2, *s2;  // longitude and latitude boxes of the format
      const char *longD, *longM, *longS, *latD, *latM, *latS;  // the site as read
    };
    const Case cases[] = {
        {1, "NAD1927 (North America)", 0, "-100", "30", "0", "40", "15", "0", "-100", "30", "0", "40", "15", "0"},
        // The worked example's point on ED50, as decimal degrees.
        {2, "ED1950 (Europe)", 2, "2.1309658", "", "", "53.8101569", "", "", "2", "7", "51.5", "53", "48", "36.6"},
        {3, "Tokyo (Japan, Korea)", 1, "139", "44.724", "", "35", "39.516", "", "139", "44", "43.4", "35", "39",
         "31"},
    };
    for (const Case& c : cases) {
      w_->cmbDatum->setCurrentIndex(c.recordDatum);
      w_->optFormat[c.format]->click();
      QLineEdit* boxes[3][4] = {{w_->txtLongD, w_->txtLongM, w_->txtLatD, w_->txtLatM},
                                {w_->txtLongDDecM, w_->txtLongMDecM, w_->txtLatDDecM, w_->txtLatMDecM},
                                {w_->txtLongDecDeg, nullptr, w_->txtLatDecDeg, nullptr}};
      if (c.format == 0) {
        w_->txtLongD->setText(c.d1);
        w_->txtLongM->setText(c.m1);
        w_->txtLongS->setText(c.s1);
        w_->txtLatD->setText(c.d2);
        w_->txtLatM->setText(c.m2);
        w_->txtLatS->setText(c.s2);
      } else {
        boxes[c.format][0]->setText(c.d1);
        if (boxes[c.format][1]) boxes[c.format][1]->setText(c.m1);
        boxes[c.format][2]->setText(c.d2);
        if (boxes[c.format][3]) boxes[c.format][3]->setText(c.m2);
      }
      w_->cmdWGS84->click();
      frmWGS84* wgs = w_->WGS84Window();
      QVERIFY(wgs && wgs->isVisible());
      QCOMPARE(wgs->windowTitle(), QString("Convert to WGS84 datum"));
      QCOMPARE(wgs->cmbDatum->currentText(), QString(c.listEntry));
      QCOMPARE((QStringList{wgs->txtLongD->text(), wgs->txtLongM->text(), wgs->txtLongS->text(), wgs->txtLatD->text(),
                            wgs->txtLatM->text(), wgs->txtLatS->text()}),
               (QStringList{c.longD, c.longM, c.longS, c.latD, c.latM, c.latS}));
      double lon = 0, lat = 0;
      ExactWGS84(c.recordDatum - 1, Angle(wgs->txtLongD, wgs->txtLongM, wgs->txtLongS),
                 Angle(wgs->txtLatD, wgs->txtLatM, wgs->txtLatS), lon, lat);
      const double shownLon = Angle(wgs->txtLongDNew, wgs->txtLongMNew, wgs->txtLongSNew);
      const double shownLat = Angle(wgs->txtLatDNew, wgs->txtLatMNew, wgs->txtLatSNew);
      // Shown to 0.1": the conversion itself is within 0.01" of the exact one.
      QVERIFY2(std::fabs(shownLon - lon) * 3600 < 0.05 + 0.01, c.listEntry);
      QVERIFY2(std::fabs(shownLat - lat) * 3600 < 0.05 + 0.01, c.listEntry);
      QVERIFY(std::fabs(shownLon - Angle(wgs->txtLongD, wgs->txtLongM, wgs->txtLongS)) * 3600 > 1);

      // Replace: the record window holds the WGS84 site in dms, datum WGS84.
      const QStringList shifted{wgs->txtLongDNew->text(), wgs->txtLongMNew->text(), wgs->txtLongSNew->text(),
                                wgs->txtLatDNew->text(),  wgs->txtLatMNew->text(),  wgs->txtLatSNew->text()};
      wgs->cmdReplace->click();
      QVERIFY(!wgs->isVisible());
      QCOMPARE((QStringList{w_->txtLongD->text(), w_->txtLongM->text(), w_->txtLongS->text(), w_->txtLatD->text(),
                            w_->txtLatM->text(), w_->txtLatS->text()}),
               shifted);
      QCOMPARE(w_->cmbDatum->currentIndex(), 0);
      QVERIFY(w_->optFormat[0]->isChecked());
      QVERIFY(!w_->fraDMdec->isVisibleTo(w_) && !w_->fraDecDeg->isVisibleTo(w_));
      // On WGS84 the button does nothing.
      w_->cmdWGS84->click();
      QVERIFY(!wgs->isVisible());
    }
    QVERIFY(prompts_->records().empty());
    // A site less than a degree west keeps its sign.
    w_->cmbDatum->setCurrentIndex(2);
    w_->txtLongD->setText("-0");
    w_->txtLongM->setText("30");
    w_->txtLongS->setText("0");
    w_->cmdWGS84->click();
    QVERIFY(w_->WGS84Window()->txtLongDNew->text().startsWith("-"));
  }

  void wgs84WindowLifeAndItsDatumList() {
    // An unknown datum ("?") opens the window on its fifth entry the first time.
    QCOMPARE(w_->cmbDatum->currentText(), QString("?"));
    w_->txtLongD->setText("10");
    w_->txtLatD->setText("50");
    w_->cmdWGS84->click();
    QPointer<frmWGS84> wgs = w_->WGS84Window();
    QVERIFY(wgs);
    QCOMPARE(wgs->cmbDatum->count(), 16);
    QCOMPARE(wgs->cmbDatum->currentIndex(), 4);
    // The datum chosen there stays for the next showing.
    wgs->cmbDatum->setCurrentIndex(7);
    wgs->cmdReplace->click();
    w_->cmbDatum->setCurrentIndex(5);
    w_->txtLongD->setText("10");
    w_->txtLatD->setText("50");
    w_->cmdWGS84->click();
    QCOMPARE(w_->WGS84Window(), wgs.data());
    QCOMPARE(wgs->cmbDatum->currentIndex(), 7);
    // Closed with its close box the window is discarded; the next showing loads it anew.
    wgs->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!wgs);
    w_->cmdWGS84->click();
    QVERIFY(w_->WGS84Window());
    QCOMPARE(w_->WGS84Window()->cmbDatum->currentIndex(), 4);

    // A settings file without datums: an empty list and no shift.
    w_->WGS84Window()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    folder_->Write("tarven.ini", "[Colour]\r\nPlot=\r\n");
    for (QLineEdit* e : {w_->txtLongM, w_->txtLongS, w_->txtLatM, w_->txtLatS}) e->clear();
    w_->txtLongD->setText("10");
    w_->txtLatD->setText("50");
    w_->cmbDatum->setCurrentIndex(1);
    w_->cmdWGS84->click();
    QCOMPARE(w_->WGS84Window()->cmbDatum->count(), 0);
    QCOMPARE(w_->WGS84Window()->txtLongDNew->text(), QString("10"));
    QCOMPARE(w_->WGS84Window()->txtLatSNew->text(), QString("00.0"));
  }

  void wgs84RefusesASiteNotGiven() {
    // After an Add the observer's boxes are empty: the conversion is refused, not made
    // from 0 0 0, and names the box.
    w_->cmbDatum->setCurrentIndex(4);
    w_->cmdWGS84->click();
    QVERIFY(!w_->WGS84Window());
    QCOMPARE(prompts_->messages().size(), size_t(1));
    QVERIFY2(prompts_->messages()[0].rfind("The E. Longitude boxes are empty", 0) == 0, prompts_->messages()[0].c_str());
    QVERIFY(prompts_->messages()[0].find("The site was not converted.") != std::string::npos);
    w_->txtLatD->setText("50");
    w_->txtLatM->setText("75");
    w_->txtLongD->setText("10");
    w_->cmdWGS84->click();
    QVERIFY(!w_->WGS84Window());
    QVERIFY(prompts_->last()->text.rfind("The latitude minutes box holds \"75\"", 0) == 0);
    // Open on a site, which then goes (an Add clears the boxes): Replace writes nothing
    // into the empty site, and the datum stays.
    w_->txtLatM->setText("30");
    w_->cmdWGS84->click();
    frmWGS84* wgs = w_->WGS84Window();
    QVERIFY(wgs && wgs->isVisible());
    QVERIFY(!wgs->txtLongDNew->text().isEmpty());
    for (QLineEdit* e : {w_->txtLongD, w_->txtLongM, w_->txtLongS, w_->txtLatD, w_->txtLatM, w_->txtLatS}) e->clear();
    prompts_->Clear();
    wgs->cmdReplace->click();
    QCOMPARE(prompts_->messages().size(), size_t(1));
    QVERIFY(prompts_->messages()[0].rfind("The E. Longitude boxes are empty", 0) == 0);
    for (QLineEdit* e : {w_->txtLongD, w_->txtLongM, w_->txtLongS, w_->txtLatD, w_->txtLatM, w_->txtLatS})
      QVERIFY2(e->text().isEmpty(), qPrintable(e->objectName()));
    QCOMPARE(w_->cmbDatum->currentIndex(), 4);
    // Shown again, the window shows the empty site as empty.
    wgs->Form_Activate();
    QVERIFY(wgs->txtLongD->text().isEmpty() && wgs->txtLongDNew->text().isEmpty());
  }

 private:
  std::unique_ptr<testing::TempProgramFolder> folder_;
  std::unique_ptr<ScriptedPrompts> prompts_;
  QPointer<frmRecordObservation> w_;
};

QTEST_MAIN(TestRecordLookups)
#include "tst_frmrecordlookups.moc"
