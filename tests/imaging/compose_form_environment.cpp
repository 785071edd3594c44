// Runs a test program's drawing in the form named by the environment:
// QV_SAMPLING_FORM is plain, sse2, avx, avx2 or avx512 (the widest the processor
// allows when unset; a form the processor lacks is reported and the widest
// it has is used instead), QV_BAND_THREADS the threads a frame is shared by
// (1 when unset).
#include "imaging/band_workers.h"
#include "imaging/sampling_isa.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

class SamplingFormEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        const char* threads = std::getenv("QV_BAND_THREADS");
        if (threads && *threads) {
            const int32_t n = std::atoi(threads);
            ASSERT_TRUE(StartBandWorkers(n));
            ASSERT_EQ(BandThreads(), n);
        }
        const char* name = std::getenv("QV_SAMPLING_FORM");
        if (!name || !*name) return;
        const char* names[] = {"plain", "sse2", "avx", "avx2", "avx512"};
        int32_t wanted = -1;
        for (int32_t i = 0; i < 5; ++i)
            if (std::strcmp(name, names[i]) == 0) wanted = i;
        ASSERT_GE(wanted, 0) << "unknown sampling form " << name;
        const SamplingForm chosen = LimitSamplingForm(static_cast<SamplingForm>(wanted));
        if (wanted <= WidestSamplingForm())
            ASSERT_EQ(chosen, wanted);
        else
            std::printf("sampling form %s is not available here; testing %s\n", name,
                        names[chosen]);
    }

    void TearDown() override { StopBandWorkers(); }
};

const ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new SamplingFormEnvironment);

}  // namespace
