// Insertion sort: the cheapest for a few elements, and for lists that are
// nearly in order, as the active edges are from one row to the next.
#pragma once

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

}  // namespace nivrafill
