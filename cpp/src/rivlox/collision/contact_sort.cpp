// The stable order of track contacts.
#include <cmath>
#include <cstddef>

#include "collision/track_contacts.hpp"

namespace rivlox {

namespace {

constexpr std::size_t kInsertionSortLimit = 32;

bool goes_before(const TrackContact& x, const TrackContact& y) {
    const double difference = x.depth - y.depth;
    if (difference == 0.0 || std::isnan(difference)) return x.index < y.index;
    return difference > 0.0;
}

void insertion_sort(std::vector<TrackContact>& a) {
    for (std::size_t i = 1; i < a.size(); ++i) {
        const TrackContact key = a[i];
        std::size_t j = i;
        while (j > 0 && goes_before(key, a[j - 1])) {
            a[j] = a[j - 1];
            --j;
        }
        a[j] = key;
    }
}

// Sorts a[lo, hi) through the buffer; a right-hand element goes first only
// when it goes strictly before the left-hand one, which keeps equals in order.
void merge_sort(std::vector<TrackContact>& a, std::vector<TrackContact>& buffer, std::size_t lo, std::size_t hi) {
    if (hi - lo < 2) return;
    const std::size_t mid = lo + (hi - lo) / 2;
    merge_sort(a, buffer, lo, mid);
    merge_sort(a, buffer, mid, hi);
    std::size_t i = lo, j = mid, k = lo;
    while (i < mid && j < hi) buffer[k++] = goes_before(a[j], a[i]) ? a[j++] : a[i++];
    while (i < mid) buffer[k++] = a[i++];
    while (j < hi) buffer[k++] = a[j++];
    for (std::size_t m = lo; m < hi; ++m) a[m] = buffer[m];
}

}  // namespace

void sort_track_contacts(std::vector<TrackContact>& contacts) {
    if (contacts.size() <= kInsertionSortLimit) {
        insertion_sort(contacts);
        return;
    }
    std::vector<TrackContact> buffer(contacts.size());
    merge_sort(contacts, buffer, 0, contacts.size());
}

}  // namespace rivlox
