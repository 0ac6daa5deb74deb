#include "ui/QtInstanceChannel.h"

#include <unistd.h>

#include <QGuiApplication>
#include <QLocalSocket>
#include <QPointer>
#include <cstdlib>

#include "platform/linux/InstanceSocket.h"

QtInstanceChannel::QtInstanceChannel(QString serverName, QObject* parent)
    : QObject(parent), serverName_(std::move(serverName)) {}

QtInstanceChannel::~QtInstanceChannel() = default;

QString QtInstanceChannel::defaultServerName() {
  using namespace platform::native;
  const uid_t user = ::geteuid();
  const std::string folder = instanceSocketFolder(std::getenv("XDG_RUNTIME_DIR"), user);
  if (folder.empty()) return {};
  const std::string display =
      instanceDisplay(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"),
                      QGuiApplication::platformName().toStdString());
  return QString::fromStdString(instanceSocketPath(folder, display, user));
}

bool QtInstanceChannel::findRunningInstance() { return send("find\n"); }
bool QtInstanceChannel::sendRestore() { return send("restore\n"); }
bool QtInstanceChannel::sendClose() { return send("close\n"); }

bool QtInstanceChannel::send(const QByteArray& message) {
  if (serverName_.isEmpty()) return false;  // no single instance for this start
  QLocalSocket socket;
  socket.connectToServer(serverName_);
  if (!socket.waitForConnected(timeoutMs)) return false;
  socket.write(message);
  if (!socket.waitForBytesWritten(timeoutMs)) return false;
  // The answer comes once the running instance has handled the message.
  while (!socket.canReadLine()) {
    if (!socket.waitForReadyRead(timeoutMs)) return false;
  }
  return socket.readLine().trimmed() == "ok";
}

bool QtInstanceChannel::listen(std::function<void()> onRestore, std::function<void()> onClose) {
  onRestore_ = std::move(onRestore);
  onClose_ = std::move(onClose);
  if (serverName_.isEmpty()) return false;
  if (!server_) {
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &QtInstanceChannel::handleConnection);
  }
  if (server_->isListening()) return true;
  // While another instance answers on the name (the single-instance rule was off), it keeps
  // the name. A socket nobody answers on was left behind by a program that ended abnormally
  // and is taken over.
  QLocalSocket probe;
  probe.connectToServer(serverName_);
  if (probe.waitForConnected(500)) return false;
  QLocalServer::removeServer(serverName_);
  return server_->listen(serverName_);
}

void QtInstanceChannel::handleConnection() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
      if (!socket->canReadLine()) return;
      const QByteArray message = socket->readLine().trimmed();
      // The handler may run a nested event loop (a message box); keep the socket safe.
      QPointer<QLocalSocket> guard(socket);
      if (message == "restore" && onRestore_) onRestore_();
      if (message == "close" && onClose_) onClose_();
      if (!guard) return;
      guard->write("ok\n");
      guard->flush();
      guard->disconnectFromServer();
    });
  }
}
