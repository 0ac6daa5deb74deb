#include "cleaner/FoundFiles.h"

#include "cleaner/DrivePathMap.h"
#include "cleaner/FileFacts.h"
#include "platform/AsciiCase.h"

namespace cleaner {

EntryFacts FactsOf(const struct stat& st) {
  EntryFacts facts;
  facts.identity = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
  facts.type = static_cast<std::uint32_t>(st.st_mode & S_IFMT);
  facts.size = static_cast<std::int64_t>(st.st_size);
  facts.modified = st.st_mtim.tv_sec;
  return facts;
}

FoundFile MakeFoundFile(const std::shared_ptr<const DirList>& tree, std::uint32_t dir,
                        const std::string& name, const EntryFacts& facts) {
  FoundFile row;
  row.name = platform::LowerAscii(name);
  row.directory = platform::LowerAscii(tree->path(dir));
  row.realPath = JoinNative(tree->realPath(dir), name);
  row.tree = tree;
  row.dir = dir;
  row.hasDate = true;
  if (facts.type == S_IFREG || facts.type == S_IFLNK) {
    row.identity = facts.identity;
    row.type = facts.type;
    row.size = facts.size;
    row.date = DateTimeOf(facts.modified);
  }
  return row;
}

FoundFile MakeFoundFile(const std::shared_ptr<const DirList>& tree, std::uint32_t dir,
                        const std::string& name, const struct stat* st) {
  return MakeFoundFile(tree, dir, name, st ? FactsOf(*st) : EntryFacts{});
}

}  // namespace cleaner
