#pragma once
// Windows whose controls stand at fixed pixel places (the main window, ZodeRarodev, the group
// editor, the progress box) keep those places at the font they were made for, and grow where
// a larger font needs more room than the place gives: a control that would cut its text takes
// the free room beside or below it first; where that is not enough, the window opens a gap
// at a line that cuts through as few controls as possible, and everything beyond the line
// moves on by the gap. So the controls keep their order and the layout its look, and the
// window grows only as far as the texts need.
//
// The places as made are remembered on a control's first fit; every later fit starts from
// them again, so going back to a smaller font gives back the layout as made.
//
// What a control needs: a label, button, check box, radio button or number field its size
// hint; a line edit, drop-down list or progress bar the height of its hint; a list its widest
// line (with frame and scroll bar); a frame its title and its children; a page control its
// tabs and its pages; a panel with a layout of its own that layout's hint. Anything else
// keeps its place as made.

#include <QSize>

class QWidget;

// Lays out `area`'s children for their current font and returns the size `area` needs: its
// size as made (`madeSize`) grown by what its children grew, and at least `atLeast`. Width
// that `atLeast` asks for beyond what the texts need opens at the vertical line `stretchX`
// (a coordinate of the layout as made). The caller gives `area` (or its window) the size.
QSize FitToTexts(QWidget* area, QSize madeSize, QSize atLeast = {}, int stretchX = -1);

// Moves the remembered place of `control` (a child of an area fitted by FitToTexts) by dx, dy;
// its next fit puts it there. For layouts that move controls as a whole (the main window's
// tool bar shows or hides).
void MoveMadePlace(QWidget* control, int dx, int dy);

// Marks `control` as one whose text changes while it is shown and is cut or centred in its
// place by its owner (progress texts): a fit gives it the height of its text only.
void FitHeightOnly(QWidget* control);
