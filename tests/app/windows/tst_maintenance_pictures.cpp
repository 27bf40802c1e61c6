// Pictures of the windows that maintain the reference tables and the element files, drawn
// offscreen on the sample program folder: the observatory codes, the settings editor, the
// element file editor and the two rebuilds. They are written to renders/ of the build
// folder (and to docs/images/ of the sources when TARVEN_UPDATE_DOCS is set). Each window
// is checked to show every visible control whole inside it.
#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include "app/windows/frmDefaults.h"
#include "app/windows/frmIAU.h"
#include "common/files.h"
#include "common/project.h"
#include "common/prompts.h"
#include "components/element_record.h"
#include "elements/windows/frmAsteroids.h"
#include "elements/windows/frmAstorb.h"
#include "elements/windows/frmIAAelements.h"
#include "support/kept_picture.h"
#include "support/temp_folder.h"

using namespace tarven;

namespace {

// Shows the window, lets it lay out, checks that its visible controls lie inside it, and
// keeps its picture.
void Picture(QWidget& w, const std::string& name) {
  w.show();
  QApplication::processEvents();
  const QRect inside = w.rect();
  for (QWidget* child : w.findChildren<QWidget*>()) {
    if (!child->isVisibleTo(&w) || child->isWindow()) continue;
    const QRect r(child->mapTo(&w, QPoint(0, 0)), child->size());
    QVERIFY2(inside.contains(r), qPrintable(w.objectName() + ": " + child->objectName() + " outside the window"));
  }
  testing::KeepPicture(w.grab().toImage(), name);
}

}  // namespace

class TestMaintenancePictures : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    folder_ = std::make_unique<testing::TempProgramFolder>();
    prompts_ = std::make_unique<ScriptedPrompts>();
    for (const char* f : {"asteroid/observty.iau", "asteroid/Asteroid.dat", "asteroid/UserAsteroid.dat", "tarven.ini"})
      folder_->CopyFromSample(f);
  }
  void cleanup() {
    prompts_.reset();
    folder_.reset();
  }

  void observatoryCodes() {
    frmIAU w;
    w.lstIAU->setCurrentRow(691);
    w.lstIAU->scrollToItem(w.lstIAU->item(691));
    Picture(w, "maintain-observatories.png");
  }

  void settings() {
    Project().DefaultsTab = 3;
    frmDefaults w;
    Picture(w, "maintain-settings.png");
    w.SSTab1->setCurrentIndex(7);
    Picture(w, "maintain-settings-jupiter.png");
  }

  void elementEditor() {
    Project().AsteroidFile = kUserElementFile;
    frmAsteroids w;
    w.setWindowTitle("Edit USER file of asteroids (and other objects)");
    w.fraControl->setTitle("Edit control - User file of asteroids");
    w.lstAsteroids->setCurrentRow(3);
    Picture(w, "maintain-elements.png");
  }

  void rebuilds() {
    folder_->Write("asteroid/AsteroidsAlwaysRead.dat", "00699\r\n00704\r\n");
    {
      frmAstorb w;
      Picture(w, "maintain-astorb.png");
    }
    QVERIFY(ExtractDiameters(testing::SampleData("sources/astorb.dat")).ok());
    frmIAAelements w;
    Picture(w, "maintain-iaa.png");
    w.mnuViewDiams_Click();
    Picture(w, "maintain-iaa-diameters.png");
    w.cmdQuitList_Click();
    QVERIFY(prompts_->records().empty());
  }

 private:
  std::unique_ptr<testing::TempProgramFolder> folder_;
  std::unique_ptr<ScriptedPrompts> prompts_;
};

QTEST_MAIN(TestMaintenancePictures)
#include "tst_maintenance_pictures.moc"
