#include "ui/ProgramIcons.h"

#include <QByteArray>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QString>

namespace {

const char* baseName(ProgramIconKind kind) {
  switch (kind) {
    case ProgramIconKind::Scan:
      return "tarnwick95-scan";
    case ProgramIconKind::Defrag:
      return "tarnwick95-defrag";
    case ProgramIconKind::Program:
      break;
  }
  return "tarnwick95";
}

constexpr int kPngSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

}  // namespace

bool SvgIconsAvailable() {
  return QImageReader::supportedImageFormats().contains(QByteArray("svg"));
}

QIcon ProgramIcon(ProgramIconKind kind, bool withSvg) {
  const QString name = QString::fromLatin1(baseName(kind));
  // Starting from the SVG file picks Qt's SVG icon engine, which keeps the PNGs added
  // below for their exact sizes and renders the rest; without it the plain pixmap engine
  // serves the nearest PNG.
  QIcon icon = withSvg ? QIcon(QStringLiteral(":/icons/%1.svg").arg(name)) : QIcon();
  for (int size : kPngSizes)
    icon.addFile(QStringLiteral(":/icons/%1/%2.png").arg(size).arg(name), QSize(size, size));
  return icon;
}

QIcon CleanerIcon() {
  QIcon icon;
  for (int size : {16, 18, 24, 32, 48}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 48.0, size / 48.0);  // drawn on a 48 by 48 grid
    const QColor outline(0x1f, 0x3c, 0x66);
    QPen pen(outline, 3.0);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    // The body, narrower at the bottom, with three ribs.
    QPainterPath body;
    body.moveTo(10, 14);
    body.lineTo(38, 14);
    body.lineTo(35, 44);
    body.lineTo(13, 44);
    body.closeSubpath();
    painter.setBrush(QColor(0x3b, 0x73, 0xb9));
    painter.drawPath(body);
    painter.setPen(QPen(QColor(0xc8, 0xdc, 0xf5), 2.5, Qt::SolidLine, Qt::RoundCap));
    for (int x : {18, 24, 30}) painter.drawLine(x, 19, x, 39);
    // The lid and its handle.
    painter.setPen(pen);
    painter.setBrush(QColor(0x5a, 0x8f, 0xd6));
    painter.drawRoundedRect(QRectF(6, 8, 36, 6), 2, 2);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(19, 3, 10, 5), 1.5, 1.5);
    painter.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}
