#include "outputPath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <system_error>

#include "runInputs.h"

namespace {
namespace fs = std::filesystem;

// As many links as the system follows in one path.
const int maxLinks = 40;
// New files are created for every reader and writer, as far as the umask allows.
const mode_t newFileMode = 0666;
// How much of a file's name its replacement's name repeats, so that it stays short enough.
const std::size_t maxNameKept = 100;

// The file that a write to path lands in: path with the symbolic links at its
// end followed, also when the last one points to no file yet; none for a loop.
std::optional<fs::path> landingFile(const std::string& path) {
  fs::path file = path;
  std::error_code error;
  for (int links = 0; fs::is_symlink(file, error); ++links) {
    const fs::path target = fs::read_symlink(file, error);
    if (links == maxLinks || error) return std::nullopt;
    file = target.is_absolute() ? target : file.parent_path() / target;
  }
  return file;
}

// An open file descriptor, closed at the end of its scope.
class Descriptor {
 public:
  explicit Descriptor(int descriptor) : fd(descriptor) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }

  bool isOpen() const { return fd >= 0; }
  int get() const { return fd; }
  // 0, or the error number of the close.
  int close() {
    const int result = ::close(fd);
    fd = -1;
    return result == 0 ? 0 : errno;
  }

 private:
  int fd;
};

// 0, or the error number of the first write that failed.
int writeAll(const Descriptor& file, const std::string& text) {
  const char* next = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t written = ::write(file.get(), next, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    next += written;
    left -= static_cast<std::size_t>(written);
  }
  return 0;
}

// Writes text and closes the file; on failure reports it for path.
int fill(Descriptor& file, const std::string& path, const std::string& text) {
  int error = writeAll(file, text);
  const int closeError = file.close();
  if (error == 0) error = closeError;
  return error == 0 ? 0 : reportUnwritten(path, std::strerror(error));
}

int writeInPlace(const std::string& path, const fs::path& file, const std::string& text) {
  Descriptor out(::open(file.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
  if (!out.isOpen()) return reportUnwritten(path, "");
  return fill(out, path, text);
}

// A new file beside another, removed at the end of its scope unless it was
// renamed to take the other's place.
class Replacement {
 public:
  explicit Replacement(const fs::path& file) : out(createBeside(file)) {}
  Replacement(const Replacement&) = delete;
  Replacement& operator=(const Replacement&) = delete;
  ~Replacement() {
    if (created && !renamed) ::unlink(path.c_str());
  }

  bool isCreated() const { return created; }
  Descriptor& file() { return out; }
  // 0, or the error number of the rename.
  int takePlaceOf(const fs::path& file) {
    if (::rename(path.c_str(), file.c_str()) != 0) return errno;
    renamed = true;
    return 0;
  }

 private:
  // A hidden name beside file that no file has yet.
  int createBeside(const fs::path& file) {
    static unsigned serial = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
      path = file.parent_path() / ("." + file.filename().string().substr(0, maxNameKept) + "." +
                                   std::to_string(::getpid()) + "." + std::to_string(++serial));
      const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, newFileMode);
      if (fd >= 0) {
        created = true;
        return fd;
      }
      if (errno != EEXIST) break;
    }
    return -1;
  }

  fs::path path;
  bool created = false;
  bool renamed = false;
  Descriptor out;
};

int writeTo(const std::string& path, const std::optional<fs::path>& file, const std::string& text) {
  if (!file) return reportUnwritten(path, "");
  struct stat status {};
  const bool exists = ::stat(file->c_str(), &status) == 0;
  // What cannot be replaced by a new file without losing the type, the other
  // names or the owner of the old one.
  if (exists && (!S_ISREG(status.st_mode) || status.st_nlink > 1 || status.st_uid != ::geteuid()))
    return writeInPlace(path, *file, text);
  // A file the user protected from writing stays as it is.
  if (exists && ::access(file->c_str(), W_OK) != 0) return reportUnwritten(path, "");

  Replacement replacement(*file);
  if (!replacement.isCreated())
    return exists ? writeInPlace(path, *file, text) : reportUnwritten(path, "");
  if (exists && ::fchmod(replacement.file().get(), status.st_mode & 07777) != 0)
    return reportUnwritten(path, std::strerror(errno));
  if (fill(replacement.file(), path, text) != 0) return 1;
  if (const int error = replacement.takePlaceOf(*file); error != 0)
    return reportUnwritten(path, std::strerror(error));
  return 0;
}
}  // namespace

std::string outputDirectory(const std::string& outFile) {
  const auto separator = outFile.find_last_of("/\\");
  if (separator == std::string::npos) return ".";
  return outFile.substr(0, separator);
}

int reportUnwritten(const std::string& path, const std::string& reason) {
  std::cerr << "Error: Could not write output file '" << path << "'"
            << (reason.empty() ? "" : ": " + reason) << std::endl;
  return 1;
}

int writeOutputFile(const std::string& path, const std::string& text) {
  return writeTo(path, landingFile(path), text);
}

int writeRunOutput(const std::string& path, const std::string& text, const RunInputs& inputs,
                   const std::string& mayReplace) {
  const std::optional<fs::path> file = landingFile(path);
  const std::string* input = inputs.namedBy(path, mayReplace);
  if (input == nullptr && file && file->string() != path)
    input = inputs.namedBy(file->string(), mayReplace);
  if (input != nullptr) return reportUnwritten(path, "it is the input file '" + *input + "'");
  return writeTo(path, file, text);
}

int writeBesideResult(const std::string& path, const std::string& resultFile,
                      const std::string& text, const RunInputs& inputs) {
  if (!resultFile.empty() && namesOneFile(path, resultFile))
    return reportUnwritten(path, "it is the result file '" + resultFile + "'");
  return writeRunOutput(path, text, inputs);
}
