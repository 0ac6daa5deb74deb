#pragma once
// "Seznam souborů": the list of files that a delete or move run could not handle, each with
// the reason. A plain resizable window with the list and an OK button that hides it; centred
// on the screen.

#include <QDialog>
#include <string>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;

class TListofFiles : public QDialog {
  Q_OBJECT

 public:
  explicit TListofFiles(QWidget* parent = nullptr);

  // Replaces the listed paths (drive-letter texts as the result window shows them); each line
  // says why its file failed ("path – reason") when `reasons` has an entry for it.
  void setFiles(const std::vector<std::string>& paths,
                const std::vector<std::string>& reasons = {});

  QLabel* Label1 = nullptr;
  QListWidget* ListBox1 = nullptr;
  QPushButton* BitBtn1 = nullptr;  // OK

 public slots:
  void BitBtn1Click();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
};
