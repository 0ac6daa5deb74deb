#include "ui/TMainForm.h"

// Placeholder: these commands arrive with their part of the program.
void TMainForm::DiskCleanerClick() {}
