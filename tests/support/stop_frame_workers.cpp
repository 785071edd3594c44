// Linked into the test programs whose library starts the frame workers:
// they are stopped once the tests end, so that the program ends with no
// thread of its own still running (under Wine, such a thread can crash the
// exit).
#include "show/frame_renderer.h"

#include <gtest/gtest.h>

namespace {

class StopFrameWorkersAtEnd : public testing::Environment {
public:
    void TearDown() override { StopFrameWorkers(); }
};

testing::Environment* const stopFrameWorkersAtEnd =
    testing::AddGlobalTestEnvironment(new StopFrameWorkersAtEnd);

}  // namespace
