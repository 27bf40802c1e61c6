#pragma once
// The screens of common laptops, for the tests of windows that must be usable on them:
// 1366 x 768 and 1024 x 768, each with a task bar of 40 pixels, and 1366 x 768 with its
// text at 125 % (a window sees 1093 x 582 pixels of it), side by side in that order. They
// are the offscreen platform's, set up before the application starts, so that a test sees
// the same on every platform.
//
// A test's main is one line:
//   int main(int argc, char** argv) { return tarven::testing::RunOnLaptopScreens<TestX>(argc, argv); }
// and its slots go through QGuiApplication::screens(), naming each by LaptopScreenName.
#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QString>
#include <QTemporaryDir>
#include <QtTest>

namespace tarven::testing {

// The task bar the screens are left without (the offscreen platform's available area is
// its whole screen, so the screens' height is that of the area).
inline constexpr int kLaptopTaskBar = 40;

// Whether `screen` is the one with its text at 125 %.
inline bool IsScaledLaptopScreen(const QScreen* screen) { return screen->devicePixelRatio() > 1; }

// The height of `screen`'s available area, in the pixels a window sees.
inline int LaptopAvailableHeight(const QScreen* screen) {
  return IsScaledLaptopScreen(screen) ? (768 - kLaptopTaskBar) * 96 / 120 : 768 - kLaptopTaskBar;
}

// "1366 x 768", "1024 x 768", "1366 x 768 at 125 %": the screen as a message names it.
inline QString LaptopScreenName(const QScreen* screen) {
  const bool scaled = IsScaledLaptopScreen(screen);
  return QString("%1 x 768%2").arg(scaled ? 1366 : screen->geometry().width()).arg(scaled ? " at 125 %" : "");
}

// Starts the application on the three screens and runs the QtTest class `Test`; 2 when the
// screens cannot be set up.
template <typename Test>
int RunOnLaptopScreens(int argc, char** argv) {
  QTemporaryDir dir;
  const QString config = dir.filePath("screens.json");
  QFile file(config);
  if (!file.open(QIODevice::WriteOnly)) return 2;
  file.write(QString(R"({"screens": [
      {"name": "laptop", "x": 0, "y": 0, "width": 1366, "height": %1, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
      {"name": "small", "x": 1366, "y": 0, "width": 1024, "height": %1, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
      {"name": "laptop at 125 %", "x": 2390, "y": 0, "width": 1366, "height": %1, "logicalDpi": 120, "logicalBaseDpi": 96, "dpr": 1}]})")
                 .arg(768 - kLaptopTaskBar)
                 .toUtf8());
  file.close();
  qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toUtf8());
  QApplication app(argc, argv);
  Test test;
  return QTest::qExec(&test, argc, argv);
}

}  // namespace tarven::testing
