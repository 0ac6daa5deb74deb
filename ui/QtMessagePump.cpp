#include "ui/QtMessagePump.h"

#include <QCoreApplication>

// Runs the events already waiting, once, and returns; it does not wait for new ones.
void QtMessagePump::processMessages() { QCoreApplication::processEvents(); }
