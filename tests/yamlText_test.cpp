// The direct writer of result documents against the YAML library's own Dump.
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>

#include "resultTree.h"
#include "yamlText.h"

namespace fs = std::filesystem;

namespace {

// Pieces that each decide something about quoting or escaping.
const std::vector<std::string> pieces = {
    "a",
    "b1",
    "12",
    " ",
    "\t",
    "\n",
    "\r",
    ":",
    "-",
    "?",
    "#",
    ",",
    "[",
    "]",
    "{",
    "}",
    "&",
    "*",
    "!",
    "|",
    ">",
    "'",
    "\"",
    "%",
    "@",
    "`",
    "~",
    "null",
    "Null",
    "NULL",
    "true",
    "\\",
    "\b",
    "\f",
    std::string(1, '\0'),
    "\x01",
    "\x1b",
    "\x7f",
    "\xc2\x80",
    "\xc2\x85",
    "\xc2\xa0",
    "\xef\xbb\xbf",
    "\xef\xbf\xbe",
    "\xff",
    "\x80",
    "\xe2\x82",
    "\xe2\x82\xac",
    "\xf0\x9f\x98\x80",
    "\xed\xa0\x80",
    "\xc0\x80",
    "\xf4\x90\x80\x80",
    "\xef\xb7\x90",
    ": ",
    " #",
    "- ",
    "? ",
    "a: b",
    "x,y",
};

// Builds random YAML trees from a seeded generator, so a failing seed can be rerun to get the same
// document. Every scalar and collection it makes goes into made, and later picks may return one of
// those again; a node that appears twice in a document is the case the writer must print with an
// anchor and alias.
class RandomDocument {
 public:
  explicit RandomDocument(unsigned seed) : rng(seed) {}

  // The root draws kind 6 or 7 (sequence) or 8 or 9 (map). Below it, 0 to 3 give a scalar, 4 a
  // null, 5 a node made before, and 6 to 9 a new collection. Past depth 3 only kinds 0 to 5 are
  // drawn, so a new collection appears there only when kind 5 finds made empty.
  YAML::Node node(int depth) {
    // The root is a collection; deeper down, collections thin out.
    const int kind = depth == 0 ? 6 + pick(4) : pick(depth > 3 ? 6 : 10);
    if (kind < 4) return scalar();
    if (kind == 4) return YAML::Node(YAML::NodeType::Null);
    // A collection is added to made only after its children are built. A reused node is therefore
    // never an ancestor of the place it goes, and no cycle can form.
    if (kind == 5 && !made.empty()) return made[pick(static_cast<int>(made.size()))];
    const bool map = kind >= 8;
    YAML::Node collection(map ? YAML::NodeType::Map : YAML::NodeType::Sequence);
    const YAML::EmitterStyle::value styles[] = {
        YAML::EmitterStyle::Default, YAML::EmitterStyle::Block, YAML::EmitterStyle::Flow};
    collection.SetStyle(styles[pick(3)]);
    // Each collection gets 0 to 4 entries, so empty sequences and maps occur too.
    const int size = pick(5);
    for (int i = 0; i < size; ++i) {
      // force_insert skips the search for an existing key, so a map may hold the same key twice.
      if (map)
        collection.force_insert(key(), node(depth + 1));
      else
        collection.push_back(node(depth + 1));
    }
    made.push_back(collection);
    return collection;
  }

 private:
  // Draws from 0 to n-1, so n must be at least 1.
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }

  YAML::Node scalar() {
    std::string text;
    // Joins 0 to 3 pieces, which puts characters such as ": " or " #" at the start, middle or end
    // of a scalar.
    for (int n = pick(4); n > 0; --n) text += pieces[pick(static_cast<int>(pieces.size()))];
    YAML::Node node(text);
    made.push_back(node);
    return node;
  }

  // Keys are only nulls, fresh scalars or scalars reused from made. A reused pick that is a
  // collection falls back to a fresh scalar.
  YAML::Node key() {
    const int kind = pick(10);
    if (kind == 0) return YAML::Node(YAML::NodeType::Null);
    if (kind == 1 && !made.empty()) {
      const YAML::Node shared = made[pick(static_cast<int>(made.size()))];
      if (shared.IsScalar()) return shared;
    }
    return scalar();
  }

  std::mt19937 rng;
  std::vector<YAML::Node> made;
};

// The direct writer's text of document, or nullopt when it does not know it.
std::optional<std::string> directText(const YAML::Node& document) {
  YamlText text;
  // The writer signals through complete() that it gave up, rather than failing.
  ResultTree(ResultTree::Read{document}, true).emit(text);
  if (!text.complete()) return std::nullopt;
  return text.text();
}

}  // namespace

TEST(YamlText, WritesRandomDocumentsAsTheLibraryDoes) {
  int written = 0;
  // Seeds the writer declines are skipped, but the check after the loop allows fewer than 100 of
  // the 3000 to be declined.
  for (unsigned seed = 1; seed <= 3000; ++seed) {
    RandomDocument random(seed);
    const YAML::Node document = random.node(0);
    const auto text = directText(document);
    if (!text) continue;
    ++written;
    ASSERT_EQ(*text, YAML::Dump(document)) << "seed " << seed;
  }
  // Nearly all are known: only scalars, nulls and aliases of scalars serve as keys here.
  EXPECT_GT(written, 2900) << written;
}

TEST(YamlText, WritesTheSuitesFilesAsTheLibraryDoes) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(TEST_DATA_DIR))
    if (entry.path().extension() == ".yaml") files.push_back(entry.path());
  ASSERT_GT(files.size(), 20u);
  // Only fixtures that the library can both load and emit are compared, and each of those must be
  // written directly.
  for (const fs::path& file : files) {
    YAML::Node document;
    try {
      document = YAML::LoadFile(file.string());
    } catch (const YAML::Exception&) {
      continue;  // a malformed fixture
    }
    YAML::Emitter library;
    library << document;
    if (!library.good()) continue;  // a fixture that the library cannot write either
    SCOPED_TRACE(file.string());
    const auto text = directText(document);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, YAML::Dump(document));
  }
}

// The direct writer must decline each of these, yet ResultTree's text() must still equal Dump for
// them.
TEST(YamlText, HandsBackWhatItDoesNotKnow) {
  // Tags, block collections as keys and very long scalars go to the library's emitter.
  YAML::Node blockKey(YAML::NodeType::Map);
  // The flow map from Load becomes a key, and its style is then set to Block on the next line.
  blockKey.force_insert(YAML::Load("{a: b}").as<YAML::Node>(), "c");
  blockKey.begin()->first.SetStyle(YAML::EmitterStyle::Block);
  const YAML::Node documents[] = {YAML::Load("a: !!str 5"), YAML::Load("!x {a: 1}"),
                                  YAML::Load("a: " + std::string(1025, 'x')), blockKey};
  for (const YAML::Node& document : documents) {
    SCOPED_TRACE(YAML::Dump(document));
    EXPECT_FALSE(directText(document).has_value());
    EXPECT_EQ(ResultTree(ResultTree::Read{document}, true).text(), YAML::Dump(document));
  }
}

TEST(YamlText, AnchorsAndFlowKeysAsTheLibraryWritesThem) {
  const char* documents[] = {
      "? [a]\n: b",
      "{[a]: b, {c: d}: e}",
      "- [a]: b",
      "x:\n  ? [a, b]\n  : c",
      "a: &x 1\nb: *x",
      "a: &x [1, 2]\nb: *x\nc: [*x, *x]",
      "a: &m\n  k: v\nb: *m\n*m : 3",
      "- &s\n  - a\n- *s\n- {&k key: *s, *k : 1}",
      "&r {a: 1}",
      "a: &e []\nb: *e\nc: &f {}\nd: *f",
  };
  // Every document here must be written directly, and only then compared with Dump, including the
  // reused collections and the collections used as keys.
  for (const char* text : documents) {
    SCOPED_TRACE(text);
    const YAML::Node document = YAML::Load(text);
    const auto direct = directText(document);
    ASSERT_TRUE(direct.has_value());
    EXPECT_EQ(*direct, YAML::Dump(document));
  }
}
