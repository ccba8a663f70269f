/*
 * Resets what is kept when an index is attached or detached, and caches the full lengths of every
 * bank's node entries, keyed by delay.
 */
#include "Speedup/attachedIndex.h"

#include "count.h"

void AttachedIndex::attach(const OverlapIndex* index, ReleaseSweep* sweep) {
  overlapIndex = index;
  coresValid = false;
  ownSlots.clear();
  // A sweep is kept only alongside an index.
  releaseSweep = index != nullptr ? sweep : nullptr;
  countsValid = false;
  fullLengthsValid = false;
}

const std::vector<longint_t>& AttachedIndex::everyBankFullLengths(int delay) {
  if (fullLengthsValid && fullLengthsDelay == delay) return fullLengths;
  fullLengths.clear();
  for (const OverlapIndex::Entry& e : overlapIndex->nodesEveryBank())
    fullLengths.push_back(fullLength(e.demand, delay));
  fullLengthsDelay = delay;
  fullLengthsValid = true;
  return fullLengths;
}

int AttachedIndex::keepOwnSlot(size_t at, int slot) {
  // Slots not yet asked about hold unknownSlot, so ownSlot calls find for them on their first
  // question.
  if (at >= ownSlots.size()) ownSlots.resize(at + 1, unknownSlot);
  ownSlots[at] = slot;
  return slot;
}
