#pragma once
// The file and folder choosers of the windows. Qt's chooser reads the folders it shows on a
// thread of its own, and a chooser being destroyed waits for that thread. A folder shown that
// holds the mount point of a mount that stopped answering holds the thread, so destroying
// the chooser would hang the window that closed it, for as long as the mount stays silent.
// So each kind of chooser is made once and kept for the life of the program: hidden between
// uses, never destroyed. Held, it at worst lists nothing new until the mount answers. Each
// use shows it modal over the window that asks, opening in `start` (a folder that has just
// answered: ChooserStart.h).

#include <QString>
#include <QStringList>

class QWidget;

// A folder; empty when cancelled.
QString ChooseFolder(QWidget* over, const QString& title, const QString& start);

// A program to run (ProgramChooser.h); empty when cancelled.
QString ChooseProgram(QWidget* over, const QString& title, const QString& start);

// Any existing file, hidden ones too; empty when cancelled.
QString ChooseExistingFile(QWidget* over, const QString& title, const QString& start);

// A file to save, opening at `start` (a folder and a proposed name) with the name filters
// `filters`, `filter` chosen first; `filter` comes back as the one chosen. Empty when cancelled.
QString ChooseSaveFile(QWidget* over, const QString& title, const QString& start,
                       const QStringList& filters, QString& filter);
