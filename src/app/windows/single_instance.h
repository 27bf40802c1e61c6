#pragma once
// One running copy of the program per program folder and user. A second copy finds the
// first through a local socket, asks it to bring its main window to the front, and ends.
#include <QLocalServer>
#include <QObject>
#include <QString>

namespace tarven {

// The name the copies of the program in `programFolder` meet under.
QString InstanceKey(const QString& programFolder);

class SingleInstance : public QObject {
  Q_OBJECT
 public:
  explicit SingleInstance(QString key, QObject* parent = nullptr);
  // True when a running copy answered; it has been asked to come to the front.
  bool NotifyRunningCopy(int timeoutMs = 1000);
  // Starts answering later copies; false when the name cannot be taken.
  bool Listen();

 signals:
  void activationRequested();

 private:
  QString key_;
  QLocalServer server_;
};

}  // namespace tarven
