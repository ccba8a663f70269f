/*
 * Records the files a run reads and finds which one an output path would replace: by spelling, by
 * device and inode, and by resolved path for files absent when recorded.
 */
#include "runInputs.h"

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <system_error>

bool namesOneFile(const std::string& a, const std::string& b) {
  namespace fs = std::filesystem;
  if (a == b) return true;
  std::error_code error;
  if (fs::equivalent(a, b, error)) return true;
  // Absent files have no identity, so both paths are made absolute and resolved as far as they
  // exist; "out/x" and "./out/x" then compare equal.
  const fs::path resolvedA = fs::weakly_canonical(fs::absolute(a, error), error);
  if (error) return false;
  const fs::path resolvedB = fs::weakly_canonical(fs::absolute(b, error), error);
  return !error && resolvedA == resolvedB;
}

std::size_t RunInputs::FileIdHash::operator()(const FileId& id) const {
  return std::hash<ino_t>()(id.inode) * 1000003u ^ std::hash<dev_t>()(id.device);
}

std::optional<RunInputs::FileId> RunInputs::identify(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return std::nullopt;
  return FileId{status.st_dev, status.st_ino};
}

void RunInputs::add(const std::string& path) {
  if (!recorded.insert(path).second) return;
  if (const auto id = identify(path))
    existing.emplace(*id, path);
  else
    absent.push_back(path);
}

const std::string* RunInputs::namedBy(const std::string& path, const std::string& except) const {
  // The spelling match is skipped for the excepted input itself, but the identity search below can
  // still find another input naming the same file.
  if (path != except) {
    if (const auto same = recorded.find(path); same != recorded.end()) return &*same;
  }
  if (const auto id = identify(path)) {
    const auto [first, last] = existing.equal_range(*id);
    for (auto it = first; it != last; ++it)
      if (it->second != except && identify(it->second) == id) return &it->second;
  }
  for (const std::string& input : absent)
    if (input != except && namesOneFile(path, input)) return &input;
  return nullptr;
}
