/*
 * Lets copies of the program meet on a named local socket. InstanceKey builds the name,
 * NotifyRunningCopy sends "activate" to any copy listening under it, and Listen makes this copy
 * the listener, which emits activationRequested for each such message.
 */
#include "app/windows/single_instance.h"

#include <QCryptographicHash>
#include <QLocalSocket>
#include <unistd.h>

namespace tarven {

QString InstanceKey(const QString& programFolder) {
  // The name keeps the first 16 hex digits of the SHA-1 of the folder's UTF-8 text, so the same
  // folder and user always give the same name, for example "tarven-1000-" followed by 16 hex
  // characters for user id 1000.
  QByteArray h = QCryptographicHash::hash(programFolder.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
  return QString("tarven-%1-%2").arg(static_cast<qulonglong>(::getuid())).arg(QString::fromLatin1(h));
}

SingleInstance::SingleInstance(QString key, QObject* parent) : QObject(parent), key_(std::move(key)) {
  connect(&server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* s = server_.nextPendingConnection()) {
      connect(s, &QLocalSocket::readyRead, this, [this, s] {
        // Only the start of the message is checked. The socket is then disconnected, and its
        // disconnected signal schedules its deletion.
        if (s->readAll().startsWith("activate")) emit activationRequested();
        s->disconnectFromServer();
      });
      connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
    }
  });
}

bool SingleInstance::NotifyRunningCopy(int timeoutMs) {
  QLocalSocket socket;
  socket.connectToServer(key_);
  if (!socket.waitForConnected(timeoutMs)) return false;
  socket.write("activate\n");
  socket.waitForBytesWritten(timeoutMs);
  socket.disconnectFromServer();
  return true;
}

bool SingleInstance::Listen() {
  // UserAccessOption limits the socket to the same user.
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  if (server_.listen(key_)) return true;
  // A copy that ended without cleaning up leaves its socket behind: nobody answered on
  // it (NotifyRunningCopy failed), so it can be removed.
  QLocalServer::removeServer(key_);
  return server_.listen(key_);
}

}  // namespace tarven
