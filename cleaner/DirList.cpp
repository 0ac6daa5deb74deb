/*
 * Builds and reads back the DirList tree. Each added directory becomes a node holding its parent's
 * index, and subdirectory names are packed end to end in one string. A root's node instead points
 * into the list of roots, which holds its two paths. Paths are rebuilt on demand by walking parent
 * indices up to a root, so every index passed in, and every parent given to addChild, must be one
 * already returned by this list.
 */
#include "cleaner/DirList.h"

namespace cleaner {

std::uint32_t DirList::addRoot(const std::string& drivePath, const std::string& realPath,
                               const FileIdentity& identity) {
  roots_.push_back({drivePath, realPath});
  // A root stores kRoot as its parent and its index in roots_ as nameOffset, with a name length of
  // 0.
  nodes_.push_back({kRoot, static_cast<std::uint32_t>(roots_.size() - 1), 0, identity});
  return static_cast<std::uint32_t>(nodes_.size() - 1);
}

std::uint32_t DirList::addChild(std::uint32_t parent, const std::string& name,
                                const FileIdentity& identity) {
  // The offset is the current end of names_, taken before the name is appended below; offsets and
  // lengths are kept as 32-bit values.
  nodes_.push_back({parent, static_cast<std::uint32_t>(names_.size()),
                    static_cast<std::uint32_t>(name.size()), identity});
  names_ += name;
  return static_cast<std::uint32_t>(nodes_.size() - 1);
}

void DirList::clear() {
  nodes_.clear();
  roots_.clear();
  names_.clear();
}

std::string_view DirList::name(std::size_t index) const {
  const Node& node = nodes_[index];
  // A root's nameOffset indexes roots_, not names_, so its name is its native path.
  if (node.parent == kRoot) return roots_[node.nameOffset].realPath;
  return std::string_view(names_).substr(node.nameOffset, node.nameLength);
}

std::vector<FileIdentity> DirList::rootIdentities() const {
  std::vector<FileIdentity> identities;
  for (const Node& node : nodes_)
    if (node.parent == kRoot) identities.push_back(node.identity);
  return identities;
}

// Both paths are put together from the end: the names are found going up the tree, so the
// text is sized first and each name copied into its place, with no allocation beyond the
// growth of `out`.
void DirList::appendPath(std::size_t index, std::string& out) const {
  std::size_t length = 0;
  std::uint32_t i = static_cast<std::uint32_t>(index);
  // Each name below the root adds its length plus one separator. Example: root "C:\" with names
  // "a" and "bc" gives length 2+3=5 and a total of 3+5=8, "C:\a\bc\".
  for (; nodes_[i].parent != kRoot; i = nodes_[i].parent) length += nodes_[i].nameLength + 1;
  const std::string& root = roots_[nodes_[i].nameOffset].drivePath;
  const std::size_t start = out.size();
  // Filling with '\\' places every separator up front; the loop then only has to write the names.
  out.resize(start + root.size() + length, '\\');
  root.copy(out.data() + start, root.size());
  std::size_t end = out.size();
  // Walks up from the deepest name, so each name is written just before the one written
  // previously, from the end of the text toward the root.
  for (i = static_cast<std::uint32_t>(index); nodes_[i].parent != kRoot; i = nodes_[i].parent) {
    end -= nodes_[i].nameLength + 1;  // the name and the "\" after it
    names_.copy(out.data() + end, nodes_[i].nameLength, nodes_[i].nameOffset);
    out[end + nodes_[i].nameLength] = '\\';
  }
}

void DirList::appendRealPath(std::size_t index, std::string& out) const {
  std::size_t length = 0;
  std::uint32_t i = static_cast<std::uint32_t>(index);
  for (; nodes_[i].parent != kRoot; i = nodes_[i].parent) length += nodes_[i].nameLength + 1;
  const std::string& root = roots_[nodes_[i].nameOffset].realPath;
  // Each name follows a "/"; the root's own final "/" (as in "/") serves the first.
  const bool rootEndsInSlash = !root.empty() && root.back() == '/';
  // Example: root "/" with names "a" and "bc" gives length 5, minus 1 because the root's slash
  // serves "a", so the total is 1+4, "/a/bc"; root "/home" keeps all 5, "/home/a/bc".
  if (length > 0 && rootEndsInSlash) --length;
  const std::size_t start = out.size();
  out.resize(start + root.size() + length, '/');
  root.copy(out.data() + start, root.size());
  std::size_t end = out.size();
  for (i = static_cast<std::uint32_t>(index); nodes_[i].parent != kRoot; i = nodes_[i].parent) {
    end -= nodes_[i].nameLength;
    names_.copy(out.data() + end, nodes_[i].nameLength, nodes_[i].nameOffset);
    // For the first name under "/", this rewrites the root's own slash with the same character.
    out[--end] = '/';  // the "/" before it
  }
}

std::string DirList::path(std::size_t index) const {
  std::string text;
  appendPath(index, text);
  return text;
}

std::string DirList::realPath(std::size_t index) const {
  std::string text;
  appendRealPath(index, text);
  return text;
}

}  // namespace cleaner
