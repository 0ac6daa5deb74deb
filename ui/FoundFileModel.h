#pragma once
// The result list's rows as a table model over the found-file table: the view asks for the
// texts of the rows it paints, so a list of millions of rows costs no widget item per cell
// and nothing per row beyond the table itself. The model owns nothing: it reads the table
// its window keeps, and the window calls reset() whenever it replaces or shortens it.
//
// Columns: 0 "Soubor" (name), 1 "Umístění" (directory), 2 "Velikost" (bytes with dots,
// right-aligned), 3 "Změněn" (short date, empty for rows without one), 4 "Skupina" (the twin
// search's group number, empty for rows without one, right-aligned). The rows of every second
// twin group, counted down the list as it is ordered now, are shaded.

#include <QAbstractTableModel>
#include <vector>

#include "cleaner/FoundFiles.h"
#include "platform/Environment.h"

class FoundFileModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  // `table` and `environment` (for the date texts) must outlive the model.
  FoundFileModel(const cleaner::FoundFileTable& table, platform::Environment& environment,
                 QObject* parent = nullptr);

  static constexpr int kColumns = 5;

  // Tells the views that the table's rows were replaced, removed or put in another order.
  void reset();

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

 private:
  // The background of `row`: shaded for the rows of every second twin group, none otherwise.
  QVariant groupShade(int row) const;

  const cleaner::FoundFileTable& table_;
  platform::Environment& environment_;
  std::vector<bool> shaded_;  // per row, made by reset()
};
