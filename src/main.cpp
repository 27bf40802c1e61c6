// TARVEN: occultations of stars by asteroids and planets.
#include <QApplication>
#include <QStringList>
#include <clocale>
#include <cstdlib>
#include <iostream>
#include <string>

#include "app/startup.h"
#include "app/windows/frmMain.h"
#include "common/files.h"
#include "common/prompts.h"
#include "common/windows/qt_prompts.h"
#include "common/windows/shortcut_keys.h"
#include "common/windows/window_tracker.h"

int main(int argc, char* argv[]) {
  // The command line: the text after the program name.
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += ' ';
    commandLine += argv[i];
  }
  // An unattended prediction needs no display: its pictures are drawn offscreen and its
  // messages go to standard error.
  const bool unattended = tarven::ClassifyCommandLine(commandLine) == tarven::CommandMode::AutoPredict;
  if (unattended) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // Qt takes the C library's locale from the environment; numbers in files and fields
  // always use "." as the decimal point, so number conversion stays on the "C" locale.
  std::setlocale(LC_NUMERIC, "C");
  QApplication::setApplicationName("TARVEN");
  QApplication::setQuitOnLastWindowClosed(false);
  // A window's shortcut keys run their command whichever box has the focus.
  tarven::GiveShortcutsPriority();

  tarven::SetProgramFolder(
      tarven::DefaultProgramFolder(QCoreApplication::applicationFilePath().toStdString()));

  // TARVEN_PROMPTS=log: every message goes to standard error and every question takes
  // its default answer (unattended runs and tests of the whole program).
  const char* mode = std::getenv("TARVEN_PROMPTS");
  const bool logPrompts = unattended || (mode && std::string(mode) == "log");
  tarven::QtPrompts qtPrompts;
  tarven::LoggingPrompts loggingPrompts;
  tarven::SetPrompts(logPrompts ? static_cast<tarven::UserPrompts*>(&loggingPrompts) : &qtPrompts);

  tarven::WindowTracker tracker;

  tarven::frmMain mainWindow;
  if (logPrompts) {
    QObject::connect(&mainWindow, &tarven::frmMain::activatedByAnotherCopy,
                     [] { std::cerr << "[activated] brought to the front by another copy" << std::endl; });
  }
  QObject::connect(&mainWindow, &tarven::frmMain::programEnded, &app, &QApplication::quit, Qt::QueuedConnection);
  const tarven::StartupOutcome outcome = mainWindow.Form_Load(QString::fromLocal8Bit(commandLine.c_str()));
  if (unattended) {
    // Exit status 0 only when every output of the prediction was written.
    if (outcome == tarven::StartupOutcome::EndSecondCopy)
      std::cerr << "[auto] Another copy of TARVEN runs on this program folder: no prediction was made." << std::endl;
    return outcome == tarven::StartupOutcome::EndAfterAutoPredict ? 0 : 1;
  }
  if (outcome != tarven::StartupOutcome::ShowMainWindow) return 0;
  mainWindow.show();
  if (logPrompts) std::cerr << "[ready] main window shown" << std::endl;
  return app.exec();
}
