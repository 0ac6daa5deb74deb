#pragma once
// The progress box of zoderarodev: one line on standard error while it is a terminal. During
// a walk it shows the folders read of the folders found so far, the files seen and the folder
// just read, cut at the front to the terminal's width; in the other phases the phase texts.
// It is redrawn at most ten times a second and wiped when the box hides, so the rows on
// standard output and the messages on standard error stay clean. Not a terminal, or --quiet:
// no line is drawn. The keep-list entries the search could not open are named in any case,
// on a line of their own, once the search has opened the list.

#include <cstdio>
#include <functional>
#include <string>

#include "cleaner/ProgressView.h"

namespace cli {

// `line` cut to at most `width` columns (one per UTF-8 character) by dropping characters
// after `keep` and putting "..." in their place, so that the end of a long path stays
// readable. `keep` is the part that must stay whole (the counts); if even that does not fit,
// the line is cut at its end.
std::string FitToWidth(const std::string& line, std::size_t keep, std::size_t width);

class TerminalProgress : public cleaner::ProgressView {
 public:
  // The line on standard error, shown when it is a terminal and `quiet` is false.
  explicit TerminalProgress(bool quiet);
  // For tests: the line goes to `out` when `enabled`; `nowMs` is the clock and `columns`
  // the terminal's width.
  TerminalProgress(std::FILE* out, bool enabled, std::function<long long()> nowMs,
                   std::function<int()> columns);
  ~TerminalProgress() override;

  void setCaption(const std::string&) override {}
  void setLabel1(const std::string& text) override;
  void setLabel2(const std::string& text) override;
  bool showsLabel2Now() const override;
  void setLabel2Visible(bool visible) override;
  void setProgressVisible(bool) override {}
  void setProgressMaximum(int) override {}
  void setProgressPosition(int) override {}
  void setAbortEnabled(bool) override {}
  void setAnimationVisible(bool) override {}
  void showBox() override;
  void hideBox() override;
  void folderWalked(const cleaner::WalkCounts& counts, const std::string& realPath) override;
  // "waiting for: PATH" while the walk waits for a folder that does not answer.
  void waitingFor(const std::string& drivePath, const std::string& realPath) override;
  // "zoderarodev: Nenalezené chráněné položky: N (PATH, ...)" when some entry was not found.
  void keepListOpened() override;

  // `line` and a line break on standard error (terminal or not) while the box may be shown
  // (a dry run's "would delete: ..."): the progress line is wiped first, so the message
  // starts a line of its own, and is drawn again at its next redraw.
  void say(const std::string& line);

 private:
  bool redrawDue() const;
  void draw(const std::string& line, std::size_t keep);
  void drawLabels();

  std::FILE* out_;
  bool enabled_;
  std::function<long long()> nowMs_;
  std::function<int()> columns_;
  bool shown_ = false;
  bool drawn_ = false;
  bool label2Visible_ = true;
  std::string label1_, label2_;
  long long lastDrawMs_ = 0;
};

}  // namespace cli
