#ifndef TOLLBRIG_RUNINPUTS_H
#define TOLLBRIG_RUNINPUTS_H

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// Whether the two paths name one file: by identity when both exist (links
// included), else by their resolved spellings.
bool namesOneFile(const std::string& a, const std::string& b);

// The files a run reads: those its options name (option files, architecture
// files, the node-set file), recorded before the first definition, and those
// its readers record as they read them (profiles). An output of the run must
// not replace any of them.
class RunInputs {
 public:
  void add(const std::string& path);
  // The recorded input that path names, under this or another name, or nullptr.
  // The input recorded as except is passed over.
  const std::string* namedBy(const std::string& path, const std::string& except = "") const;

 private:
  struct FileId {
    dev_t device;
    ino_t inode;
    bool operator==(const FileId&) const = default;
  };
  struct FileIdHash {
    std::size_t operator()(const FileId& id) const;
  };
  static std::optional<FileId> identify(const std::string& path);

  std::unordered_set<std::string> recorded;
  // The inputs that existed when recorded, by the file they were then. A match
  // is confirmed by the input's path, which the run may have replaced since.
  std::unordered_multimap<FileId, std::string, FileIdHash> existing;
  // The inputs that did not exist when recorded, told by their spelling.
  std::vector<std::string> absent;
};

#endif
