#pragma once
// The single-instance channel: a local socket named after the main window's class and title
// and the user, so each user's running program is found by a second start of it. The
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
  // `serverName` is the socket name; defaultServerName() is the program's own.
  explicit QtInstanceChannel(QString serverName = defaultServerName(), QObject* parent = nullptr);
  ~QtInstanceChannel() override;

  // "TMainForm-Finwold_s_Tarnwick95_v4.23-<user id>": class and title with every character
  // that is not a letter, digit, "." or "-" replaced by "_".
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
