// Insertion sort: the cheapest for a few elements, and for lists that are
// nearly in order, as the active edges are from one row to the next.
#pragma once

#include <algorithm>
#include <cstddef>

namespace nivrafill {

// Sorts [first, last) stably, where [first, sortedUntil) is already in order:
// only the elements from sortedUntil on are inserted.
template <class Iterator, class Less>
void InsertionSort(Iterator first, Iterator sortedUntil, Iterator last, Less less) {
  if (first == last) return;
  for (Iterator i = sortedUntil == first ? first + 1 : sortedUntil; i < last; ++i) {
    if (!less(*i, *(i - 1))) continue;
    const auto key = *i;
    Iterator k = i;
    for (; k > first && less(key, *(k - 1)); --k) *k = *(k - 1);
    *k = key;
  }
}

template <class Iterator, class Less>
void InsertionSort(Iterator first, Iterator last, Less less) {
  InsertionSort(first, first, last, less);
}

// Sorts [first, last): by insertion while the elements are nearly in order,
// else, once the moves pass a few per element, by a full sort, so that a
// list far out of order (a row where many edges enter, or rings whose edges
// cross) costs n log n rather than n^2. Not stable.
template <class Iterator, class Less>
void SortNearlySorted(Iterator first, Iterator last, Less less) {
  if (first == last) return;
  std::ptrdiff_t budget = 8 * (last - first) + 64;
  for (Iterator i = first + 1; i < last; ++i) {
    if (!less(*i, *(i - 1))) continue;
    const auto key = *i;
    Iterator k = i;
    for (; k > first && less(key, *(k - 1)); --k) *k = *(k - 1);
    *k = key;
    budget -= i - k;
    if (budget < 0) return std::sort(first, last, less);
  }
}

}  // namespace nivrafill
