#include "documentCache.h"

#include <cstring>
#include <fstream>
#include <istream>
#include <streambuf>
#include <vector>

namespace {

// Passes the bytes of a file on to the YAML parser and notes whether an '&',
// the mark of an anchor, went by. The parser takes the bytes as it needs
// them, so an input it cannot parse is given up at its first bytes, however
// long it is.
class AnchorWatch : public std::streambuf {
 public:
  explicit AnchorWatch(std::streambuf& source) : file(source) {}

  bool sawAmpersand() const { return ampersand; }

 protected:
  int_type underflow() override {
    const std::streamsize got =
        file.sgetn(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    // At the end the bytes read last stay in place: the parser puts back the
    // first few bytes of a short input once it has guessed their encoding.
    if (got <= 0) return traits_type::eof();
    const auto count = static_cast<std::size_t>(got);
    ampersand = ampersand || std::memchr(chunk.data(), '&', count) != nullptr;
    setg(chunk.data(), chunk.data(), chunk.data() + count);
    return traits_type::to_int_type(chunk[0]);
  }

 private:
  std::streambuf& file;
  std::vector<char> chunk = std::vector<char>(std::size_t{1} << 16);
  bool ampersand = false;
};

}  // namespace

const DocumentCache::Document& DocumentCache::document(const std::string& path) {
  auto it = documents.find(path);
  if (it == documents.end()) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw YAML::BadFile(path);
    AnchorWatch watch(*file.rdbuf());
    std::istream text(&watch);
    YAML::Node root = YAML::Load(text);
    // Only an anchor makes one node of two places; '&' anywhere else is harmless.
    it = documents.emplace(path, Document{std::move(root), watch.sawAmpersand()}).first;
  }
  return it->second;
}

const YAML::Node& DocumentCache::view(const std::string& path) { return document(path).root; }

bool DocumentCache::sharesNodes(const std::string& path) { return document(path).sharesNodes; }
