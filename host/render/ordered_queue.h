// A bounded hand-over from several threads to one that takes the items by
// their numbers, 0, 1, 2, ... whatever order they were put in; closing wakes
// every side, and the items left in it are the closer's to release.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

template <typename Item>
class OrderedQueue {
public:
    explicit OrderedQueue(int64_t capacity) : capacity_(capacity) {}

    // Waits while `number` is `capacity` or more ahead of the next to be
    // taken (that one is always let in). False once the queue is closed or
    // ends before `number` (the item stays with the caller).
    bool Put(int64_t number, Item item) {
        std::unique_lock<std::mutex> hold(lock_);
        changed_.wait(hold, [&] { return closed_ || number >= end_ || number < next_ + capacity_; });
        if (closed_ || number >= end_) return false;
        items_[number] = item;
        changed_.notify_all();
        return true;
    }
    // The item numbered next; false once the queue is closed without it or
    // ends there.
    bool Take(Item& item) {
        std::unique_lock<std::mutex> hold(lock_);
        changed_.wait(hold, [this] { return closed_ || next_ >= end_ || items_.count(next_) != 0; });
        if (next_ >= end_) return false;
        auto found = items_.find(next_);
        if (found == items_.end()) return false;
        item = found->second;
        items_.erase(found);
        ++next_;
        changed_.notify_all();
        return true;
    }
    // Nothing from `number` on will be taken (an item given up leaves no
    // gap that the others wait on); those put already are the closer's.
    void EndAt(int64_t number) {
        std::lock_guard<std::mutex> hold(lock_);
        if (number < end_) end_ = number;
        changed_.notify_all();
    }
    // No more puts; what follows in order can still be taken.
    void Close() {
        std::lock_guard<std::mutex> hold(lock_);
        closed_ = true;
        changed_.notify_all();
    }
    // Closes and hands back what nobody will take.
    std::vector<Item> CloseAndDrain() {
        std::lock_guard<std::mutex> hold(lock_);
        closed_ = true;
        changed_.notify_all();
        std::vector<Item> rest;
        for (auto& numbered : items_) rest.push_back(numbered.second);
        items_.clear();
        return rest;
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    std::map<int64_t, Item> items_;
    int64_t capacity_;
    int64_t next_ = 0;
    int64_t end_ = INT64_MAX;
    bool closed_ = false;
};
