#include "ui/TMainForm.h"

// Placeholder: these commands arrive with their part of the program.
void TMainForm::ToolbarButton971Click() {}
void TMainForm::ToolbarButton972Click() {}
void TMainForm::ToolbarButton973Click() {}
void TMainForm::ScanAllMClick() {}
void TMainForm::DefragAllMClick() {}
void TMainForm::ScanAllWith95TrayClick() {}
void TMainForm::ScanAllWithExtTrayClick() {}
void TMainForm::DefragAll95TrayClick() {}
void TMainForm::DefragAllExtTrayClick() {}
void TMainForm::FloppyAScanClick() {}
void TMainForm::FloppyADefragClick() {}
void TMainForm::FloppyAExploreClick() {}
void TMainForm::RunScanNoParClick() {}
void TMainForm::RunDefragNoParClick() {}
void TMainForm::SpustitCDPlayerClick() {}
void TMainForm::PipojitsovoujednotkuClick() {}
void TMainForm::ZachytitzsuvkuprotiskClick() {}
void TMainForm::ListBox1DblClick() {}
