// The moons window on the screens of common laptops: 1366 x 768 and 1024 x 768, each
// less a panel of 40 pixels. The test's offscreen platform is given those two screens
// side by side; on each the window opens inside the available area, centred, and every
// control lies inside the window, none cut off.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QtTest>
#include <filesystem>
#include <fstream>

#include "common/project.h"
#include "common/prompts.h"
#include "display/windows/frmPlot.h"
#include "display/windows/frmSatelliteOrbits.h"
#include "support/temp_folder.h"
#include "support/window_placement.h"

using namespace tarven;

class TestMoonsWindowScreens : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() {
    folder_ = std::make_unique<testing::TempProgramFolder>();
    folder_->CopyFromSample("planets/Satellites.dat");
    Project().PrinterPresent = true;
    QCOMPARE(QGuiApplication::screens().size(), qsizetype{2});
  }
  void cleanupTestCase() { folder_.reset(); }

  void fitsTheAvailableAreaOfEachScreen_data() {
    QTest::addColumn<int>("screen");
    QTest::newRow("1366 x 768") << 0;
    QTest::newRow("1024 x 768") << 1;
  }
  void fitsTheAvailableAreaOfEachScreen() {
    QFETCH(int, screen);
    ScriptedPrompts prompts;
    QScreen* s = QGuiApplication::screens().at(screen);
    frmSatelliteOrbits* w = frmSatelliteOrbits::Get();
    w->setScreen(s);
    w->move(s->availableGeometry().topLeft());
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    const QRect area = s->availableGeometry(), frame = w->frameGeometry();
    QVERIFY2(frame.width() <= area.width() && frame.height() <= area.height(),
             qPrintable(QString("frame %1x%2 in %3x%4").arg(frame.width()).arg(frame.height()).arg(area.width()).arg(area.height())));
    QCOMPARE(testing::CentringProblem(w), QString());
    // Every control whole inside the window, and the picture of a usable size.
    for (QWidget* c : w->findChildren<QWidget*>()) {
      if (!c->isVisibleTo(w) || c->isWindow()) continue;
      const QRect r(c->mapTo(w, QPoint(0, 0)), c->size());
      QVERIFY2(w->rect().contains(r), qPrintable(c->objectName() + " " + c->metaObject()->className()));
    }
    QVERIFY(w->picOrbits->width() >= 400 && w->picOrbits->height() >= 300);
    delete w;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

 private:
  std::unique_ptr<testing::TempProgramFolder> folder_;
};

int main(int argc, char** argv) {
  // Two screens for the offscreen platform: a 1366 x 768 and a 1024 x 768 laptop screen,
  // each less a 40-pixel panel.
  const std::filesystem::path config = std::filesystem::temp_directory_path() /
                                       ("tarven-screens-" + std::to_string(QCoreApplication::applicationPid()) + ".json");
  std::ofstream(config) << R"({"screens": [
    {"name": "1366x768", "x": 0, "y": 0, "width": 1366, "height": 728, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
    {"name": "1024x768", "x": 1366, "y": 0, "width": 1024, "height": 728, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}
  ]})";
  qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + config.string().c_str());
  int status;
  {
    QApplication app(argc, argv);
    TestMoonsWindowScreens test;
    status = QTest::qExec(&test, argc, argv);
  }
  std::filesystem::remove(config);
  return status;
}

#include "tst_moons_window_screens.moc"
