#include "cleaner/DirList.h"

namespace cleaner {

std::uint32_t DirList::addRoot(const std::string& drivePath, const std::string& realPath,
                               const FileIdentity& identity) {
  roots_.push_back({drivePath, realPath});
  nodes_.push_back({kRoot, static_cast<std::uint32_t>(roots_.size() - 1), 0, identity});
  return static_cast<std::uint32_t>(nodes_.size() - 1);
}

std::uint32_t DirList::addChild(std::uint32_t parent, const std::string& name,
                                const FileIdentity& identity) {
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

std::vector<std::uint32_t> DirList::chainOf(std::size_t index) const {
  std::vector<std::uint32_t> chain;
  for (auto i = static_cast<std::uint32_t>(index);; i = nodes_[i].parent) {
    chain.push_back(i);
    if (nodes_[i].parent == kRoot) return chain;
  }
}

std::string_view DirList::name(std::size_t index) const {
  const Node& node = nodes_[index];
  if (node.parent == kRoot) return roots_[node.nameOffset].realPath;
  return std::string_view(names_).substr(node.nameOffset, node.nameLength);
}

std::vector<FileIdentity> DirList::rootIdentities() const {
  std::vector<FileIdentity> identities;
  for (const Node& node : nodes_)
    if (node.parent == kRoot) identities.push_back(node.identity);
  return identities;
}

std::string DirList::path(std::size_t index) const {
  std::vector<std::uint32_t> chain = chainOf(index);
  std::string text = roots_[nodes_[chain.back()].nameOffset].drivePath;
  for (auto it = chain.rbegin() + 1; it != chain.rend(); ++it) {
    text.append(names_, nodes_[*it].nameOffset, nodes_[*it].nameLength);
    text += '\\';
  }
  return text;
}

std::string DirList::realPath(std::size_t index) const {
  std::vector<std::uint32_t> chain = chainOf(index);
  std::string text = roots_[nodes_[chain.back()].nameOffset].realPath;
  for (auto it = chain.rbegin() + 1; it != chain.rend(); ++it) {
    if (text.empty() || text.back() != '/') text += '/';
    text.append(names_, nodes_[*it].nameOffset, nodes_[*it].nameLength);
  }
  return text;
}

}  // namespace cleaner
