#include "ui/FoundFileModel.h"

#include <QBrush>
#include <QGuiApplication>
#include <QPalette>
#include <limits>

#include "cleaner/FileFacts.h"
#include "core/SizeTexts.h"

FoundFileModel::FoundFileModel(const cleaner::FoundFileTable& table,
                               platform::Environment& environment, QObject* parent)
    : QAbstractTableModel(parent), table_(table), environment_(environment) {}

void FoundFileModel::reset() {
  beginResetModel();
  // Groups stand together in every order the list takes, so a new group begins wherever the
  // group number changes; every second one is shaded.
  shaded_.assign(table_.rows.size(), false);
  bool shade = true;
  int previous = 0;
  for (std::size_t i = 0; i < table_.rows.size(); ++i) {
    const int group = table_.rows[i].group;
    if (group <= 0) {
      previous = 0;
      continue;
    }
    if (group != previous) shade = !shade;
    previous = group;
    shaded_[i] = shade;
  }
  endResetModel();
}

int FoundFileModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  // A view counts rows in int; rows past that cannot be shown.
  constexpr std::size_t kMaxRows = static_cast<std::size_t>(std::numeric_limits<int>::max());
  return static_cast<int>(std::min(table_.rows.size(), kMaxRows));
}

int FoundFileModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumns;
}

QVariant FoundFileModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const int column = index.column();
  if (role == Qt::TextAlignmentRole) {
    if (column == 2 || column == 4) return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    return {};
  }
  if (role == Qt::BackgroundRole) return groupShade(index.row());
  if (role != Qt::DisplayRole) return {};
  const cleaner::FoundFile& row = table_.rows[static_cast<std::size_t>(index.row())];
  switch (column) {
    case 0:
      return QString::fromStdString(cleaner::NameOf(table_, row));
    case 1:
      return QString::fromStdString(cleaner::DirectoryOf(table_, row));
    case 2: {
      std::string sizeText = std::to_string(row.size);
      core::SetDots(sizeText);
      return QString::fromStdString(sizeText);
    }
    case 3:
      if (!row.hasDate) return QString();
      return QString::fromStdString(environment_.shortDateText(cleaner::NoonOfDay(row.date)));
    case 4:
      return row.group > 0 ? QString::number(row.group) : QString();
  }
  return {};
}

// Every second group of twins lies on a tint of the selection colour, so that two groups of
// like names (A.TXT twice, then a.txt twice) are told apart at a glance.
QVariant FoundFileModel::groupShade(int row) const {
  const auto at = static_cast<std::size_t>(row);
  if (at >= shaded_.size() || !shaded_[at]) return {};
  const QPalette palette = QGuiApplication::palette();
  const QColor base = palette.color(QPalette::Base);
  const QColor tint = palette.color(QPalette::Highlight);
  // One part of the tint in seven.
  return QBrush(QColor((6 * base.red() + tint.red()) / 7, (6 * base.green() + tint.green()) / 7,
                       (6 * base.blue() + tint.blue()) / 7));
}

QVariant FoundFileModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) return {};
  if (role == Qt::TextAlignmentRole)
    return section == 2 || section == 4 ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
  if (role != Qt::DisplayRole) return {};
  static const char* const kHeadings[kColumns] = {"Soubor", "Umístění", "Velikost", "Změněn",
                                                  "Skupina"};
  if (section < 0 || section >= kColumns) return {};
  return QString::fromUtf8(kHeadings[section]);
}
