#pragma once

#include <map>
#include <memory>
#include <string>

// Named score counters of one run. The score is the total of the counters that count towards
// it; which ones do is fixed when a counter is first added to.
class GameCounter {
public:
    struct Counter {
        int value = 0;
        bool inTotal = false;
    };

    // Creates the counter on first use (with inTotal; later calls cannot change it), then adds
    // amount to it.
    void add(const std::wstring& name, int amount, bool inTotal);
    // Sum of the counters that count towards the total; 0 when there are none.
    int total() const;
    // Every counter back to 0; the counters and their inTotal stay.
    void resetAll();

    // The counter of that name, or null when it was never added to.
    std::shared_ptr<const Counter> find(const std::wstring& name) const;

private:
    std::map<std::wstring, std::shared_ptr<Counter>> counters;
};
