// The record window and the observation plot on the screens users have: a 1024 x 768
// screen and a 1366 x 768 laptop with a task bar (every control of the record window
// within reach, its menus whole), and a 1600 x 1000 and a 1920 x 1080 desktop (the two
// windows side by side, neither hiding the other). The screens are those of the offscreen
// platform, given their available areas by a configuration written before the
// application starts.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QTemporaryFile>
#include <QtTest>
#include <filesystem>
#include <memory>

#include "common/project.h"
#include "common/prompts.h"
#include "common/windows/qt_prompts.h"
#include "observations/windows/frmRecordObservation.h"
#include "reduction/windows/frmPlotObservations.h"
#include "support/temp_folder.h"

using namespace tarven;
namespace fs = std::filesystem;

namespace {

// The available areas of the screens, side by side on the virtual desktop.
struct ScreenSize {
  const char* name;
  int width, height;  // available: the screen less its task bar or panel
};
constexpr ScreenSize kScreens[] = {
    {"1024x768", 1024, 768},
    {"1366x768 with a task bar", 1366, 728},
    {"1600x1000 with a panel", 1600, 972},
    {"1920x1080 with a task bar", 1920, 1040},
};

QScreen* ScreenNamed(const char* name) {
  for (QScreen* s : QGuiApplication::screens())
    if (s->name() == name) return s;
  return nullptr;
}

// Where `w` lies on the record window, once its scroll area has brought it into view.
QRect Shown(frmRecordObservation* record, QWidget* w) {
  if (auto* scroll = record->findChild<QScrollArea*>("scrollRecord")) scroll->ensureWidgetVisible(w, 0, 0);
  return QRect(w->mapTo(record, QPoint(0, 0)), w->size());
}

}  // namespace

class TestRecordScreens : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    folder_ = std::make_unique<testing::TempProgramFolder>();
    fs::create_directories(folder_->path() / "asteroid");
    prompts_ = std::make_unique<ScriptedPrompts>();
  }
  void cleanup() {
    delete record_.data();
    prompts_.reset();
    folder_.reset();
  }

  void everyControlWithinReach_data() {
    QTest::addColumn<int>("screen");
    for (int i = 0; i < int(std::size(kScreens)); ++i) QTest::newRow(kScreens[i].name) << i;
  }
  void everyControlWithinReach() {
    QFETCH(int, screen);
    Open(screen);
    const QRect area = record_->screen()->availableGeometry();
    QVERIFY2(area.contains(record_->frameGeometry()), qPrintable(Where(record_, area)));
    // The menus' titles are whole.
    for (QAction* a : record_->menuBar()->actions())
      QVERIFY2(record_->menuBar()->rect().contains(record_->menuBar()->actionGeometry(a)), qPrintable(a->text()));
    // Every control the user works with can be brought into view inside the window.
    const QRect inside = record_->rect();
    int controls = 0;
    for (QWidget* w : record_->findChildren<QWidget*>()) {
      if (!(qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractButton*>(w) ||
            qobject_cast<QListWidget*>(w)) ||
          !w->isVisibleTo(record_) || qobject_cast<QComboBox*>(w->parentWidget()))
        continue;
      ++controls;
      const QRect r = Shown(record_, w);
      QVERIFY2(inside.contains(r), qPrintable(w->objectName() + QString(" at %1,%2 %3x%4 in %5x%6")
                                                                  .arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())
                                                                  .arg(inside.width()).arg(inside.height())));
    }
    QVERIFY(controls > 60);
    Render(screen);
  }

  void sideBySideWhereBothFit_data() { everyControlWithinReach_data(); }
  void sideBySideWhereBothFit() {
    QFETCH(int, screen);
    Open(screen);
    const QRect area = record_->screen()->availableGeometry();
    const QRect r = record_->frameGeometry(), p = plot_->frameGeometry();
    QVERIFY2(area.contains(p), qPrintable(Where(plot_, area)));
    // The picture stays square and clear of the fit frame.
    QCOMPARE(plot_->picPlot->width(), plot_->picPlot->height());
    QVERIFY(plot_->picPlot->geometry().right() < plot_->Frame1->geometry().left());
    if (area.width() >= 1600) {
      QVERIFY2(!r.intersects(p), qPrintable(Where(record_, area) + " / " + Where(plot_, area)));
      QVERIFY2(plot_->picPlot->width() >= 360, qPrintable(QString::number(plot_->picPlot->width())));
    } else {
      // No room for both: the plot fills the area behind the record window, as before.
      QCOMPARE(p, area);
    }
  }

 private:
  void Open(int screen) {
    QScreen* s = ScreenNamed(kScreens[screen].name);
    QVERIFY(s);
    Project().LargeScreen = kScreens[screen].width > 900;
    // The window opens on the screen its program's main window is on.
    // The window opens on the screen its program's main window is on, and is placed
    // knowing the frame the window system gives the program's windows.
    record_ = new frmRecordObservation;
    record_->setScreen(s);
    record_->move(s->availableGeometry().topLeft());
    record_->show();
    QVERIFY(QTest::qWaitForWindowExposed(record_));
    plot_ = dynamic_cast<frmPlotObservations*>(&record_->PlotWindow());
    record_->PlaceWindows();
    QVERIFY(QTest::qWaitForWindowExposed(plot_));
    QCoreApplication::processEvents();
  }

  static QString Where(const QWidget* w, const QRect& area) {
    const QRect f = w->frameGeometry();
    return QString("%1 frame %2,%3 %4x%5 in %6,%7 %8x%9")
        .arg(w->objectName()).arg(f.x()).arg(f.y()).arg(f.width()).arg(f.height())
        .arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height());
  }

  // TARVEN_RENDER_DIR, when set, keeps a picture of both windows.
  void Render(int screen) {
    const char* dir = std::getenv("TARVEN_RENDER_DIR");
    if (!dir) return;
    const QString name = QString(kScreens[screen].name).replace(' ', '_');
    record_->grab().save(QString("%1/record_%2.png").arg(dir, name));
    plot_->grab().save(QString("%1/plot_%2.png").arg(dir, name));
  }

  std::unique_ptr<testing::TempProgramFolder> folder_;
  std::unique_ptr<ScriptedPrompts> prompts_;
  QPointer<frmRecordObservation> record_;
  frmPlotObservations* plot_ = nullptr;
};

// The offscreen platform with the screens above; the first is the primary one.
int main(int argc, char** argv) {
  QTemporaryFile config(QDir::tempPath() + "/tarven_screens_XXXXXX.json");
  config.setAutoRemove(true);
  if (!config.open()) return 2;
  QString screens;
  int x = 0;
  for (const ScreenSize& s : kScreens) {
    screens += QString("%1{\"name\": \"%2\", \"x\": %3, \"y\": 0, \"width\": %4, \"height\": %5, "
                       "\"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}")
                   .arg(screens.isEmpty() ? "" : ", ").arg(s.name).arg(x).arg(s.width).arg(s.height);
    x += s.width;
  }
  config.write(QString("{\"synchronousWindowSystemEvents\": true, \"windowFrameMargins\": true, \"screens\": [%1]}")
                   .arg(screens).toUtf8());
  config.flush();
  qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config.fileName()).toLocal8Bit());
  QApplication app(argc, argv);
  TestRecordScreens test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_recordscreens.moc"
