// A bounded hand-over between two threads of the render; closing it wakes
// both sides, and the items left in it are the closer's to release.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>

template <typename Item>
class ItemQueue {
public:
    explicit ItemQueue(size_t capacity) : capacity_(capacity) {}

    // False once the queue is closed (the item stays with the caller).
    bool Push(Item item) {
        std::unique_lock<std::mutex> hold(lock_);
        changed_.wait(hold, [this] { return closed_ || items_.size() < capacity_; });
        if (closed_) return false;
        items_.push_back(item);
        changed_.notify_all();
        return true;
    }
    // False once the queue is closed and empty.
    bool Pop(Item& item) {
        std::unique_lock<std::mutex> hold(lock_);
        changed_.wait(hold, [this] { return closed_ || !items_.empty(); });
        if (items_.empty()) return false;
        item = items_.front();
        items_.pop_front();
        changed_.notify_all();
        return true;
    }
    // No more pushes; what is queued can still be taken.
    void Close() {
        std::lock_guard<std::mutex> hold(lock_);
        closed_ = true;
        changed_.notify_all();
    }
    // Closes and hands back what nobody will take.
    std::deque<Item> CloseAndDrain() {
        std::lock_guard<std::mutex> hold(lock_);
        closed_ = true;
        changed_.notify_all();
        std::deque<Item> rest;
        rest.swap(items_);
        return rest;
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    std::deque<Item> items_;
    size_t capacity_;
    bool closed_ = false;
};
