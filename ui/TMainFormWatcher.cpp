#include "ui/TMainForm.h"

// Placeholder: these commands arrive with their part of the program.
void TMainForm::Timer3Timer() {}
void TMainForm::DoDiskChecksMClick() {}
void TMainForm::DiskCheckMClick() {}
