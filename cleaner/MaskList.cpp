/*
 * Splits a mask-list text at each ";" into entries, dropping blanks outside double quotes as
 * tracked by the shared QuoteState flag.
 */
#include "cleaner/MaskList.h"

namespace cleaner {

bool QuoteState = false;

void SplitMaskList(const std::string& text, std::vector<std::string>& list) {
  std::size_t p = 0;
  while (p < text.size()) {
    std::string entry;
    while (p < text.size() && text[p] != ';') {
      char c = text[p++];
      if (c == '"') QuoteState = !QuoteState;
      if (c == ' ' && !QuoteState) continue;
      entry += c;
    }
    // Steps over the separator so the next entry starts after it.
    if (p < text.size()) ++p;  // the ";"
    list.push_back(std::move(entry));
  }
}

}  // namespace cleaner
