#pragma once
// One copy of the program per user desktop: a per-user lock file plus a local socket on
// which the running copy listens. A second copy that finds the lock taken asks the first,
// through the socket, to show its main window maximised and in front.
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;
class QLockFile;

namespace os {

class SingleInstance : public QObject {
  Q_OBJECT
 public:
  // `key` names the lock and the socket (default: "Vorlen" plus the user's name).
  explicit SingleInstance(const QString& key = QString(), QObject* parent = nullptr);
  ~SingleInstance() override;

  // The lock's and socket's name when none is given: "vorlen-instancia-" and the user.
  static QString defaultKey();

  // True when no other copy holds the lock (the lock is then taken and kept, and the
  // socket listens at once).
  bool tryLock();
  // Listens for a second copy's request; true when listening (tryLock starts it).
  bool listen();
  // Run by a second copy: asks the running one to raise its main window. True when the
  // running copy received the request.
  bool askRunningToRaise(int timeoutMs = 2000);

 signals:
  // Emitted in the running copy when a second copy asked it to show itself.
  void raiseRequested();

 private:
  QString key_;
  std::unique_ptr<QLockFile> lock_;
  QLocalServer* server_ = nullptr;
};

}  // namespace os
