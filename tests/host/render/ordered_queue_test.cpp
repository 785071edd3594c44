#include "host/render/ordered_queue.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

TEST(OrderedQueue, ItemsComeOutByNumberWhateverTheOrderTheyWentIn) {
    OrderedQueue<int> queue(4);
    const int order[] = {2, 0, 3, 1};
    for (int n : order) ASSERT_TRUE(queue.Put(n, 10 * n));
    for (int n = 0; n < 4; ++n) {
        int item = -1;
        ASSERT_TRUE(queue.Take(item));
        EXPECT_EQ(item, 10 * n);
    }
    queue.Close();
    int item = -1;
    EXPECT_FALSE(queue.Take(item));
    EXPECT_FALSE(queue.Put(4, 40));
}

// Puts ahead of the window wait for the taker; the next one is always let in.
TEST(OrderedQueue, PutsAheadOfTheWindowWaitForTheTaker) {
    OrderedQueue<int> queue(2);
    std::thread putter([&] {
        for (int pair = 0; pair < 10; pair += 2) {
            ASSERT_TRUE(queue.Put(pair + 1, pair + 1));
            ASSERT_TRUE(queue.Put(pair, pair));
        }
    });
    for (int n = 0; n < 10; ++n) {
        int item = -1;
        ASSERT_TRUE(queue.Take(item));
        EXPECT_EQ(item, n);
    }
    putter.join();
}

// An item given up (a stop) ends the queue there: what came before is
// still taken, what comes after is refused, and nobody is left waiting.
TEST(OrderedQueue, EndingAtAnItemGivenUpLeavesNobodyWaiting) {
    OrderedQueue<int> queue(2);
    ASSERT_TRUE(queue.Put(1, 1));
    // 5 is too far ahead: it waits, until the end falls before it.
    bool refused = false;
    std::thread late([&] { refused = !queue.Put(5, 5); });
    queue.EndAt(2);
    late.join();
    EXPECT_TRUE(refused);
    EXPECT_FALSE(queue.Put(3, 3));
    ASSERT_TRUE(queue.Put(0, 0));
    for (int n = 0; n < 2; ++n) {
        int item = -1;
        ASSERT_TRUE(queue.Take(item));
        EXPECT_EQ(item, n);
    }
    int item = -1;
    EXPECT_FALSE(queue.Take(item));
    // A later end does not move it back.
    queue.EndAt(7);
    EXPECT_FALSE(queue.Put(2, 2));
    EXPECT_TRUE(queue.CloseAndDrain().empty());
}

}  // namespace
