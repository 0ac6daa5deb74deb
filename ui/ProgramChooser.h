#pragma once
// The file chooser for an external tool ("..." on the Scan/Defrag page): lists folders and
// the files one may run, and takes a typed path as well as a clicked one.

#include <QFileDialog>

// A new chooser with `title` over `parent`, not yet shown; the caller owns it (exec() it and
// read selectedFiles()).
QFileDialog* NewProgramChooser(QWidget* parent, const QString& title);
