// The render's stages on their threads: every frame of the range reaches
// the sink once and in order, no more than a few frames are in flight, and a
// failing reader or writer ends the render with its message.
#include "host/qvhost/frame_pipeline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <vector>

namespace {

// Frames whose first byte is their number; fails at `failAt` when set.
class CountingSource : public FrameSource {
public:
    explicit CountingSource(int32_t count, int32_t failAt = -1) : count_(count), failAt_(failAt) {}
    bool Open(std::string&) override { return true; }
    int32_t Width() const override { return 4; }
    int32_t Height() const override { return 2; }
    int32_t Count() const override { return count_; }
    bool Next(Frame& frame, std::string& error) override {
        if (next_ >= count_) {
            error = "";  // the clip's end, before the range's
            return false;
        }
        if (next_ == failAt_) {
            error = "frame 4 cannot be read";
            return false;
        }
        frame.width = 4;
        frame.height = 2;
        frame.pixels.assign(32, 0);
        frame.pixels[0] = static_cast<uint8_t>(next_);
        ++next_;
        return true;
    }
    std::atomic<int32_t> next_{0};

private:
    int32_t count_, failAt_;
};

class RecordingSink : public FrameSink {
public:
    explicit RecordingSink(int32_t failAt = -1) : failAt_(failAt) {}
    bool Open(std::string&) override { return true; }
    bool Write(int32_t number, const Frame& frame, std::string& error) override {
        if (number == failAt_) {
            error = "the disk is full";
            return false;
        }
        // A slow writer: the reader would run ahead if nothing held it back.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        numbers.push_back(number);
        firstBytes.push_back(frame.pixels[0]);
        if (source != nullptr) mostAhead = std::max(mostAhead, source->next_.load() - number);
        return true;
    }
    std::vector<int32_t> numbers;
    std::vector<int32_t> firstBytes;
    const CountingSource* source = nullptr;
    int32_t mostAhead = 0;

private:
    int32_t failAt_;
};

// The composer's part: the output is the input as it came.
void composeAll(FramePipeline& pipeline, int32_t stopAfter = -1) {
    int32_t done = 0;
    while (FrameJob* job = pipeline.NextFrame()) {
        if (done == stopAfter) {
            pipeline.Discard(job);
            break;
        }
        job->output = job->input;
        if (!pipeline.Composed(job)) break;
        ++done;
    }
    pipeline.Finish();
}

TEST(FramePipeline, EveryFrameOfTheRangeOnceInOrder) {
    struct Case {
        int32_t first, last;
    } cases[] = {{0, 19}, {5, 9}, {7, 7}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first * 100 + c.last);
        CountingSource source(20);
        RecordingSink sink;
        sink.source = &source;
        std::vector<int32_t> told;
        FramePipeline pipeline(source, sink, c.first, c.last, [&](int32_t n) { told.push_back(n); });
        composeAll(pipeline);
        std::vector<int32_t> expected;
        for (int32_t n = c.first; n <= c.last; ++n) expected.push_back(n);
        EXPECT_EQ(sink.numbers, expected);
        EXPECT_EQ(sink.firstBytes, expected);  // each frame's own pixels
        EXPECT_EQ(told, expected);
        EXPECT_EQ(pipeline.Written(), c.last - c.first + 1);
        EXPECT_TRUE(pipeline.ReadError().empty());
        EXPECT_TRUE(pipeline.WriteError().empty());
        // Bounded: the reader is never more than the jobs in flight ahead of the writer.
        EXPECT_LE(sink.mostAhead, 5);
        EXPECT_LE(source.next_.load(), c.last + 1);  // nothing read past the range
    }
}

TEST(FramePipeline, StoppingWritesWhatWasComposed) {
    CountingSource source(100);
    RecordingSink sink;
    FramePipeline pipeline(source, sink, 0, 99, nullptr);
    composeAll(pipeline, 6);
    EXPECT_EQ(sink.numbers, (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_LT(source.next_.load(), 20);
}

TEST(FramePipeline, FailuresEndTheRenderWithTheirMessage) {
    {
        CountingSource source(10, 4);
        RecordingSink sink;
        FramePipeline pipeline(source, sink, 0, 9, nullptr);
        composeAll(pipeline);
        EXPECT_EQ(pipeline.ReadError(), "frame 4 cannot be read");
        EXPECT_EQ(sink.numbers, (std::vector<int32_t>{0, 1, 2, 3}));
    }
    {
        // A clip shorter than it said: what it held, and no error.
        CountingSource source(3);
        RecordingSink sink;
        FramePipeline pipeline(source, sink, 1, 9, nullptr);
        composeAll(pipeline);
        EXPECT_EQ(pipeline.ReadError(), "");
        EXPECT_EQ(sink.numbers, (std::vector<int32_t>{1, 2}));
    }
    {
        CountingSource source(50);
        RecordingSink sink(3);
        FramePipeline pipeline(source, sink, 0, 49, nullptr);
        composeAll(pipeline);
        EXPECT_EQ(pipeline.WriteError(), "the disk is full");
        EXPECT_EQ(sink.numbers, (std::vector<int32_t>{0, 1, 2}));
        EXPECT_LT(source.next_.load(), 12);
    }
}

}  // namespace
