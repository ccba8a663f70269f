#ifndef TOLLBRIG_BUS_WINDOWPATHS_H
#define TOLLBRIG_BUS_WINDOWPATHS_H

#include <cstdint>

// How a bus model answered its window questions: from the release sweep, from
// the attached overlap index, or by a walk over the nodes without either.
struct WindowPaths {
  std::uint64_t swept = 0;
  std::uint64_t indexed = 0;
  std::uint64_t walked = 0;

  WindowPaths operator-(const WindowPaths& since) const {
    return {swept - since.swept, indexed - since.indexed, walked - since.walked};
  }
  bool operator==(const WindowPaths&) const = default;
};

#endif
