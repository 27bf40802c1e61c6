// The unattended prediction as the user starts it: the program run as a separate process
// with a command line, on a copy of the sample program folder, with no display at all
// (neither QT_QPA_PLATFORM nor DISPLAY set). It writes the event file, the path table and
// a picture for each site of the sample control file, and ends with exit status 0; the
// path table's centre line is the one the path window shows for the same event. A missing
// control file, an asteroid the user file lacks and a truncated control file end with a
// non-zero status and their message on standard error, writing nothing.
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QtTest>

#include <filesystem>

#include "common/files.h"
#include "display/component_ephemerides.h"
#include "display/display_state.h"
#include "display/event_reader.h"
#include "display/windows/frmPath.h"
#include "support/temp_folder.h"

using namespace tarven;

namespace {

struct Finished {
  int exitCode = -1;
  QString errors;
};

// Runs the program on `folder` with the command line `argument`, without a display.
Finished RunProgram(const QString& folder, const QString& argument) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove("QT_QPA_PLATFORM");
  env.remove("DISPLAY");
  env.remove("WAYLAND_DISPLAY");
  env.remove("TARVEN_PROMPTS");
  env.insert("TARVEN_HOME", folder);
  env.insert("LC_ALL", "C");
  QProcess p;
  p.setProcessEnvironment(env);
  p.start(QString(TARVEN_BIN_DIR) + "/tarven", {argument});
  Finished f;
  if (!p.waitForFinished(60000)) {
    p.kill();
    p.waitForFinished(5000);
    f.errors = "the program did not end";
    return f;
  }
  f.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  f.errors = QString::fromLocal8Bit(p.readAllStandardError());
  return f;
}

// The centre-line columns (longitude, latitude, time) of the data lines of a path table.
QStringList CentreLine(const std::string& table) {
  QStringList out;
  for (const QString& line : QString::fromStdString(table).split("\r\n")) {
    const QString t = line.trimmed();
    if (t.isEmpty() || !(t[0].isDigit() || t[0] == '-')) continue;
    out << line.left(36);
  }
  return out;
}

}  // namespace

class TestAutoPredict : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    folder_ = std::make_unique<testing::TempProgramFolder>();
    for (const char* f : {"asteroid", "starcats/SpecialForAsteroids.dat", "starcats/Tycho2.dat",
                          "starcats/Tycho2.inx", "planets/2460000.xyz", "maps", "help", "tarven.ini", "DeltaT.dat",
                          "DeltaTA.dat"})
      folder_->CopyFromSample(f);
    home_ = QString::fromStdString(folder_->path().string());
  }
  void cleanup() { folder_.reset(); }

  void theSampleControlFileRunsWithoutADisplay() {
    const Finished f = RunProgram(home_, "auto");
    QVERIFY2(f.exitCode == 0, qPrintable(f.errors));
    QVERIFY2(!f.errors.contains("[message"), qPrintable(f.errors));  // nothing went wrong
    QVERIFY2(f.errors.contains("[auto] Written: "), qPrintable(f.errors));
    const auto out = folder_->path() / "asteroid";
    QCOMPARE(std::filesystem::file_size(out / "Hippo.dat"), uintmax_t{440});
    QVERIFY(std::filesystem::file_size(out / "Hippo.txt") > 1000);
    for (const char* picture : {"Hippo.bmp", "HippoA.bmp", "HippoB.bmp"}) {
      QImage image;
      QVERIFY2(image.load(QString::fromStdString((out / picture).string()), "BMP"), picture);
      QCOMPARE(image.size(), QSize(1200, 876));
    }
    QVERIFY(!std::filesystem::exists(out / "HippoC.bmp"));

    // The path window on the same event: the same centre line.
    EventFile& events = tarven::Display().Events;
    OpenElementFileRequest open;
    open.fileName = (out / "Hippo.dat").string();
    QVERIFY(OpenElementFile(events, open).opened);
    ReadEventOptions options;
    options.ephemerides = &DisplayEphemerides();
    QVERIFY(ReadEvent(events, 1, {}, options, tarven::Display().Event).outcome == ReadOutcome::Accepted);
    frmPath window;
    window.txtStep->setText("5");
    window.mnuCompute_Click();
    const QStringList interactive = CentreLine(window.Table());
    const QStringList unattended = CentreLine(folder_->Read("asteroid/Hippo.txt"));
    QVERIFY(unattended.size() >= 20);
    QCOMPARE(unattended, interactive);
    CloseElementFile(events);
  }

  void failuresEndWithANonZeroStatusAndTheirMessage() {
    struct Case {
      const char* what;
      const char* control;  // nullptr: no control file
      const char* message;
    } cases[] = {
        {"no control file", nullptr, "Control file for auto predictions does not exist"},
        {"an asteroid the user file lacks", "2461397.6, 99999\r\n\\asteroid\\Hippo\r\n5,0,0,0,1,0\r\n1,2,1,1\r\n",
         "Asteroid No. 99999is not in the file of elements"},
        {"a truncated control file", "2461397.6, 426\r\n\\asteroid\\Hippo\r\n5, 0.02, 0.012",
         "ends at line 3 before item 7 (position angle of the uncertainty, degrees)"},
    };
    for (const Case& c : cases) {
      std::filesystem::remove(folder_->path() / "asteroid" / "ControlFile.dat");
      if (c.control) folder_->Write("asteroid/ControlFile.dat", c.control);
      const Finished f = RunProgram(home_, "auto");
      QVERIFY2(f.exitCode != 0, c.what);
      QVERIFY2(f.errors.contains(c.message), qPrintable(QString(c.what) + ": " + f.errors));
      QVERIFY2(f.errors.contains("no output was written"), qPrintable(f.errors));
      QVERIFY2(!std::filesystem::exists(folder_->path() / "asteroid" / "Hippo.dat"), c.what);
    }
  }

 private:
  std::unique_ptr<testing::TempProgramFolder> folder_;
  QString home_;
};

QTEST_MAIN(TestAutoPredict)
#include "tst_auto_predict.moc"
