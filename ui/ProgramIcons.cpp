#include "ui/ProgramIcons.h"

#include <QByteArray>
#include <QImageReader>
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
