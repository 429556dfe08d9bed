// Insertion sort: the cheapest for a few elements, and for lists that are
// nearly in order, as the active edges are from one row to the next.
#pragma once

namespace nivrafill {

template <class Iterator, class Less>
void InsertionSort(Iterator first, Iterator last, Less less) {
  if (first == last) return;
  for (Iterator i = first + 1; i < last; ++i) {
    if (!less(*i, *(i - 1))) continue;
    const auto key = *i;
    Iterator k = i;
    for (; k > first && less(key, *(k - 1)); --k) *k = *(k - 1);
    *k = key;
  }
}

}  // namespace nivrafill
