#pragma once
// The single-instance channel: a local socket named after the main window's class and title,
// the user and the display, in the user's runtime folder (platform/linux/InstanceSocket.h),
// so a second start of the same user on the same display finds the running program. The
// running instance listens; a later start connects, sends one line ("restore" or "close")
// and waits until the running instance has handled it and answered "ok".

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <functional>

#include "platform/InstanceChannel.h"

class QtInstanceChannel : public QObject, public platform::InstanceChannel {
  Q_OBJECT

 public:
  // `serverName` is the socket's name or full path; defaultServerName() is the program's own.
  // An empty name is a channel that finds no instance and never listens.
  explicit QtInstanceChannel(QString serverName = defaultServerName(), QObject* parent = nullptr);
  ~QtInstanceChannel() override;

  // The full path of this user's socket for the current display; empty when the user has no
  // safe folder for it (the single-instance rule is then skipped). Needs the application
  // object (the platform name stands in for a display when there is none).
  static QString defaultServerName();

  // Client side. Each call opens its own connection; false when no instance answers in time.
  bool findRunningInstance() override;
  bool sendRestore() override;
  bool sendClose() override;

  // Server side: starts answering. The handlers run on the user-interface thread before the
  // answer goes back, so the sender waits for them. False when the socket cannot be made or
  // another running instance already answers on the name.
  bool listen(std::function<void()> onRestore, std::function<void()> onClose);

  // How long a sender waits for the running instance (milliseconds).
  int timeoutMs = 10000;

 private:
  bool send(const QByteArray& message);
  void handleConnection();

  QString serverName_;
  QLocalServer* server_ = nullptr;
  std::function<void()> onRestore_;
  std::function<void()> onClose_;
};
