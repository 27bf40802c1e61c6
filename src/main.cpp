// TARVEN: occultations of stars by asteroids and planets.
#include <QApplication>
#include <QStringList>
#include <clocale>
#include <cstdlib>
#include <iostream>

#include "app/windows/frmMain.h"
#include "common/files.h"
#include "common/prompts.h"
#include "common/windows/qt_prompts.h"
#include "common/windows/window_tracker.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  // Qt takes the C library's locale from the environment; numbers in files and fields
  // always use "." as the decimal point, so number conversion stays on the "C" locale.
  std::setlocale(LC_NUMERIC, "C");
  QApplication::setApplicationName("TARVEN");
  QApplication::setQuitOnLastWindowClosed(false);

  tarven::SetProgramFolder(
      tarven::DefaultProgramFolder(QCoreApplication::applicationFilePath().toStdString()));

  // TARVEN_PROMPTS=log: every message goes to standard error and every question takes
  // its default answer (unattended runs and tests of the whole program).
  const char* mode = std::getenv("TARVEN_PROMPTS");
  const bool logPrompts = mode && std::string(mode) == "log";
  tarven::QtPrompts qtPrompts;
  tarven::LoggingPrompts loggingPrompts;
  tarven::SetPrompts(logPrompts ? static_cast<tarven::UserPrompts*>(&loggingPrompts) : &qtPrompts);

  tarven::WindowTracker tracker;
  const QString commandLine = QCoreApplication::arguments().mid(1).join(' ');

  tarven::frmMain mainWindow;
  if (logPrompts) {
    QObject::connect(&mainWindow, &tarven::frmMain::activatedByAnotherCopy,
                     [] { std::cerr << "[activated] brought to the front by another copy" << std::endl; });
  }
  QObject::connect(&mainWindow, &tarven::frmMain::programEnded, &app, &QApplication::quit, Qt::QueuedConnection);
  if (mainWindow.Form_Load(commandLine) != tarven::StartupOutcome::ShowMainWindow) return 0;
  mainWindow.show();
  if (logPrompts) std::cerr << "[ready] main window shown" << std::endl;
  return app.exec();
}
