#pragma once

#include "replay/ReplayCall.h"

#include <cstddef>
#include <iterator>
#include <vector>

// The calls of a replay, kept in blocks of a fixed size. A run records a call or more every
// frame for as long as it lasts: growing never moves or copies what is already kept, so the
// frame that passes some length never pays for the whole run so far.
class ReplayCallList {
public:
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = ReplayCall;
        using difference_type = std::ptrdiff_t;
        using pointer = const ReplayCall*;
        using reference = const ReplayCall&;

        const_iterator() = default;
        const_iterator(const ReplayCallList* list, std::size_t index) : list(list), index(index) {}
        reference operator*() const { return (*list)[index]; }
        pointer operator->() const { return &(*list)[index]; }
        const_iterator& operator++() {
            ++index;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++index;
            return before;
        }
        bool operator==(const const_iterator& other) const { return index == other.index; }

    private:
        const ReplayCallList* list = nullptr;
        std::size_t index = 0;
    };

    ReplayCallList() = default;
    // A copy keeps the blocks' fixed size, so it grows as the original does.
    ReplayCallList(const ReplayCallList& other);
    ReplayCallList& operator=(const ReplayCallList& other);
    ReplayCallList(ReplayCallList&&) noexcept = default;
    ReplayCallList& operator=(ReplayCallList&&) noexcept = default;

    std::size_t size() const { return count; }
    bool empty() const { return count == 0; }
    const ReplayCall& operator[](std::size_t k) const {
        return blocks[k / callsPerBlock][k % callsPerBlock];
    }
    const ReplayCall& back() const { return blocks.back().back(); }
    ReplayCall& back() { return blocks.back().back(); }
    void push_back(const ReplayCall& call);

    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, count}; }

    bool operator==(const ReplayCallList& other) const;

    // About half a megabyte a block; its pages are touched only as calls fill it.
    static constexpr std::size_t callsPerBlock = 4096;

private:
    std::vector<std::vector<ReplayCall>> blocks;
    std::size_t count = 0;
};
