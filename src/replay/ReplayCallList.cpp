/*
 * Appends calls to blocks of a fixed capacity, and copies or compares whole lists call by call.
 */
#include "replay/ReplayCallList.h"

#include <algorithm>
#include <utility>

ReplayCallList::ReplayCallList(const ReplayCallList& other) {
    for (const ReplayCall& call : other) {
        push_back(call);
    }
}

ReplayCallList& ReplayCallList::operator=(const ReplayCallList& other) {
    if (this != &other) {
        ReplayCallList copy(other);
        *this = std::move(copy);
    }
    return *this;
}

void ReplayCallList::push_back(const ReplayCall& call) {
    if (blocks.empty() || blocks.back().size() == callsPerBlock) {
        blocks.emplace_back().reserve(callsPerBlock);
    }
    blocks.back().push_back(call);
    ++count;
}

bool ReplayCallList::operator==(const ReplayCallList& other) const {
    // The counts are compared first because std::equal gets no end for other and would run past a
    // shorter list.
    return count == other.count && std::equal(begin(), end(), other.begin());
}
