#include "platform/os/single_instance.h"

#ifndef _WIN32
#include <unistd.h>
#endif

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QtGlobal>

namespace os {

namespace {

const QByteArray kRequest = "raise\n";
const QByteArray kAnswer = "ok\n";

}  // namespace

// The lock and the socket live in the temporary folder, beside the program's own
// "Vorlen" working folder there, so their name must never be just "Vorlen".
QString SingleInstance::defaultKey() {
  QString user = qEnvironmentVariable("USER");
  if (user.isEmpty()) user = qEnvironmentVariable("USERNAME");
#ifndef _WIN32
  if (user.isEmpty()) user = QString::number(getuid());
#endif
  return QStringLiteral("vorlen-instancia-") + user;
}

namespace {

// Lock and socket names are file names on Unix: letters, digits, "-" and "_" only.
QString cleanKey(const QString& key) {
  QString out;
  for (QChar c : key)
    out += (c.isLetterOrNumber() && c.unicode() < 128) || c == u'-' || c == u'_' ? c : u'_';
  return out;
}

}  // namespace

SingleInstance::SingleInstance(const QString& key, QObject* parent)
    : QObject(parent), key_(cleanKey(key.isEmpty() ? defaultKey() : key)) {}

SingleInstance::~SingleInstance() {
  if (server_) server_->close();
}

bool SingleInstance::tryLock() {
  if (lock_ && lock_->isLocked()) return true;
  lock_ = std::make_unique<QLockFile>(QDir(QDir::tempPath()).filePath(key_ + ".lock"));
  // Never stale by age: only a lock whose process is gone is taken over.
  lock_->setStaleLockTime(0);
  if (lock_->tryLock(0)) {
    // Listening from the moment the lock is held: a second copy started while this one
    // is still starting up reaches it.
    if (!listen()) qWarning("single instance: cannot listen on %s", qPrintable(key_));
    return true;
  }
  if (lock_->error() == QLockFile::LockFailedError) return false;
  // The lock file cannot be made (no temp folder, no right): nothing proves that another
  // copy runs, so this one goes on without the guard.
  qWarning("single instance: lock file %s cannot be created", qPrintable(lock_->fileName()));
  return true;
}

bool SingleInstance::listen() {
  if (server_) return server_->isListening();
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  // Only the lock holder listens, so a socket left behind by a copy that died is removed.
  QLocalServer::removeServer(key_);
  if (!server_->listen(key_)) return false;
  connect(server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* peer = server_->nextPendingConnection()) {
      connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
      connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
        if (!peer->canReadLine()) return;
        const QByteArray line = peer->readLine();
        if (line == kRequest) {
          peer->write(kAnswer);
          peer->flush();
          emit raiseRequested();
        }
        peer->disconnectFromServer();
      });
    }
  });
  return true;
}

bool SingleInstance::askRunningToRaise(int timeoutMs) {
  QLocalSocket socket;
  socket.connectToServer(key_);
  if (!socket.waitForConnected(timeoutMs)) return false;
  socket.write(kRequest);
  if (!socket.waitForBytesWritten(timeoutMs)) return false;
  while (!socket.canReadLine())
    if (!socket.waitForReadyRead(timeoutMs)) return false;
  return socket.readLine() == kAnswer;
}

}  // namespace os
