// The effect instance's base class: answers the facts of the current call
// as the host application set them, and keeps the host's instance data.
#include "avx_access.h"
#include "avx_host.h"

#include <cstring>
#include <new>
#include <vector>

// All that one instance knows about its current call. The images, the frame source and the two
// contexts are borrowed pointers that are not freed with this struct; only the stored bytes belong
// to it.
struct avxInstanceData {
    // Until the host sets its own facts, an instance answers top field first, whole frames, about
    // 29.97 frames per second and frame 0 of 1800, which is roughly one minute.
    avxHostCallFacts facts = {1, 0, 0, 30000.0 / 1001.0, 1800, 0};
    avxImage* input = nullptr;
    avxImage* output = nullptr;
    avxHostFrameSource source = nullptr;
    void* sourceContext = nullptr;
    int32_t sourceWidth = 0;
    int32_t sourceHeight = 0;
    int32_t aborted = 0;
    avxHostAbortPoll abortPoll = nullptr;
    void* abortContext = nullptr;
    uint32_t abortQueries = 0;
    std::vector<unsigned char> stored;
    // Tells whether data has been set; GetInstanceData and avxHostGetInstanceData return null
    // while it is false.
    bool hasStored = false;
    uint32_t storedWrites = 0;
};


namespace {
// Largest instance data the host keeps; a plug-in stores at most 64000 bytes.
const int32_t kMaxInstanceData = 16 * 1024 * 1024;
}

namespace {
uint32_t liveInstances = 0;
}

// The allocation does not throw, so data_ can stay null; that is why the methods test it and fall
// back to fixed answers. The instance is counted even then, which matches the unconditional
// decrement in the destructor.
avxInstance_v1::avxInstance_v1() : data_(new (std::nothrow) avxInstanceData()) {
    liveInstances++;
}

avxInstance_v1::~avxInstance_v1() {
    delete data_;
    liveInstances--;
}

void* avxInstance_v1::Destroy(uint32_t flags) { return avxDestroyObject(this, flags); }

// The host's own pass-through: the output is the input.
avxBool avxInstance_v1::RenderFrame(const avxBounds*) {
    // Fails unless both images are set, have equal sizes and carry pixel blocks, because the copy
    // below moves the whole picture in one piece and checks nothing itself.
    if (!data_ || !data_->input || !data_->output) return 0;
    avxImage* in = data_->input;
    avxImage* out = data_->output;
    if (in->GetWidth() != out->GetWidth() || in->GetHeight() != out->GetHeight() ||
        !in->GetData() || !out->GetData())
        return 0;
    // Four bytes a pixel with no padding between rows. The width is widened to size_t before the
    // multiplications, so they are not done in 32-bit int.
    std::memcpy(out->GetData(), in->GetData(),
                static_cast<size_t>(in->GetWidth()) * in->GetHeight() * 4u);
    return 1;
}

avxBool avxInstance_v1::DefineParameters() { return 1; }
avxBool avxInstance_v1::HasEffect() { return 1; }
avxBool avxInstance_v1::InPlace() { return 0; }
avxBool avxInstance_v1::PreProcess() { return 1; }
avxBool avxInstance_v1::PostProcess() { return 1; }
avxBool avxInstance_v1::RunEditor(const avxBounds*) { return 0; }

avxBool avxInstance_v1::GetInputSize(int32_t, int32_t* width, int32_t* height) {
    // Without an input image the caller still gets 0 by 0 written to its variables, along with the
    // false result.
    avxImage* in = data_ ? data_->input : nullptr;
    if (width) *width = in ? in->GetWidth() : 0;
    if (height) *height = in ? in->GetHeight() : 0;
    return in != nullptr;
}

avxBool avxInstance_v1::GetOutputSize(int32_t, int32_t* width, int32_t* height) {
    avxImage* out = data_ ? data_->output : nullptr;
    if (width) *width = out ? out->GetWidth() : 0;
    if (height) *height = out ? out->GetHeight() : 0;
    return out != nullptr;
}

// Takes over only the stored bytes and their flag, as a separate copy. Call facts, images, frame
// source and abort state stay as they were, and the copy does not count in storedWrites.
avxBool avxInstance_v1::CopyInstance(const avxInstance_v1* source) {
    avxInstanceData* from = avxHostAccess::instance(source);
    if (!data_ || !from) return 0;
    data_->stored = from->stored;
    data_->hasStored = from->hasStored;
    return 1;
}

avxBool avxInstance_v1::IsTopField() { return data_ ? data_->facts.topField != 0 : 1; }
int32_t avxInstance_v1::GetField() { return data_ ? data_->facts.field : 0; }
int32_t avxInstance_v1::GetFieldMode() { return data_ ? data_->facts.fieldMode : 0; }
double avxInstance_v1::GetFrameRate() { return data_ ? data_->facts.frameRate : 0.0; }
int32_t avxInstance_v1::GetTotalFrames() { return data_ ? data_->facts.totalFrames : 0; }
int32_t avxInstance_v1::GetCurrentFrame() { return data_ ? data_->facts.currentFrame : 0; }

void* avxInstance_v1::GetInstanceData(int32_t* size) {
    // Zeroed first, so that an early null return also reports a size of 0.
    if (size) *size = 0;
    if (!data_ || !data_->hasStored) return nullptr;
    if (size) *size = static_cast<int32_t>(data_->stored.size());
    // Points into the instance's own buffer, so the pointer holds only until the data is next set,
    // cleared or copied over, or the instance is destroyed.
    return data_->stored.empty() ? nullptr : data_->stored.data();
}

avxBool avxInstance_v1::SetInstanceData(const void* data, int32_t size) {
    return avxHostSetInstanceData(this, data, size);
}

avxImage* avxInstance_v1::GetInput(int32_t index) {
    return data_ && index == 0 ? data_->input : nullptr;
}

avxImage* avxInstance_v1::GetOutput(int32_t index) {
    return data_ && index == 0 ? data_->output : nullptr;
}

// Reports the size a frame from the source will have and returns the bytes it needs, or 0 without
// a source. avxHostSetFrameSource caps each side at 8192, so the largest result, 8192 * 8192 * 4 =
// 268435456, fits in int32_t.
int32_t avxInstance_v1::GetAlternateFrameSize(int32_t, int32_t* width, int32_t* height) {
    int32_t w = data_ && data_->source ? data_->sourceWidth : 0;
    int32_t h = data_ && data_->source ? data_->sourceHeight : 0;
    if (width) *width = w;
    if (height) *height = h;
    return w * h * 4;
}

avxBool avxInstance_v1::GetAlternateFrame(int32_t, int16_t frame, avxImage* image, int32_t field) {
    if (!data_ || !data_->source || !image || !image->GetData()) return 0;
    // The source writes straight into the image's block at its own width and height, so the image
    // must match exactly; nothing is scaled or cropped.
    if (image->GetWidth() != data_->sourceWidth || image->GetHeight() != data_->sourceHeight)
        return 0;
    return data_->source(data_->sourceContext, frame, field, image->GetData(),
                         data_->sourceWidth, data_->sourceHeight) != 0;
}

// Each call is counted, whatever the answer. Once the poll has said stop, the flag stays set even
// if a later poll returns 0, until avxHostSetAbort clears it.
avxBool avxInstance_v1::Aborted() {
    if (!data_) return 0;
    data_->abortQueries++;
    if (data_->abortPoll && data_->abortPoll(data_->abortContext)) data_->aborted = 1;
    return data_->aborted != 0;
}

extern "C" {

void avxHostSetCallFacts(avxInstance_v1* instance, const avxHostCallFacts* facts) {
    avxInstanceData* d = avxHostAccess::instance(instance);
    if (d && facts) d->facts = *facts;
}

void avxHostGetCallFacts(const avxInstance_v1* instance, avxHostCallFacts* facts) {
    avxInstanceData* d = avxHostAccess::instance(instance);
    if (d && facts) *facts = d->facts;
}

// The pointers are stored as given, without taking ownership, so the images must outlive their use
// by the instance or be replaced here first. Null is allowed and makes the size queries and
// RenderFrame return 0.
void avxHostSetImages(avxInstance_v1* instance, avxImage* input, avxImage* output) {
    avxInstanceData* d = avxHostAccess::instance(instance);
    if (!d) return;
    d->input = input;
    d->output = output;
}

void avxHostSetFrameSource(avxInstance_v1* instance, avxHostFrameSource source, void* context,
                           int32_t width, int32_t height) {
    avxInstanceData* d = avxHostAccess::instance(instance);
    if (!d) return;
    // A missing source or a side outside 1 to 8192 removes the source altogether instead of
    // leaving the previous one in place, so later frame requests fail.
    bool sane = source && width > 0 && height > 0 && width <= 8192 && height <= 8192;
    d->source = sane ? source : nullptr;
    d->sourceContext = context;
    d->sourceWidth = sane ? width : 0;
    d->sourceHeight = sane ? height : 0;
}

void avxHostSetAbort(avxInstance_v1* instance, int32_t aborted) {
    avxInstanceData* d = avxHostAccess::instance(instance);
    // Passing 0 also lifts a stop that the poll has latched, though a poll that still answers
    // non-zero sets it again at the next query.
    if (d) d->aborted = aborted;
}

void avxHostSetAbortPoll(avxInstance_v1* instance, avxHostAbortPoll poll, void* context) {
    avxInstanceData* d = avxHostAccess::instance(instance);
    if (!d) return;
    d->abortPoll = poll;
    d->abortContext = context;
    // The query count starts afresh with each poll that is set; a stop already latched is kept.
    d->abortQueries = 0;
}

uint32_t avxHostLiveInstances() { return liveInstances; }

uint32_t avxHostAbortQueries(const avxInstance_v1* instance) {
    avxInstanceData* d = avxHostAccess::instance(instance);
    return d ? d->abortQueries : 0;
}

// The one place where new bytes are stored, for the host and for a plug-in's SetInstanceData
// alike. Returns 1 when the data was stored or cleared, 0 when it was refused.
int32_t avxHostSetInstanceData(avxInstance_v1* instance, const void* data, int32_t size) {
    avxInstanceData* d = avxHostAccess::instance(instance);
    if (!d) return 0;
    // Null data or a size of 0 or less means clear. That succeeds but is not counted as a write.
    if (data == nullptr || size <= 0) {
        d->stored.clear();
        d->hasStored = false;
        return 1;
    }
    // Refused before anything is changed, so the data stored earlier survives.
    if (size > kMaxInstanceData) return 0;
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    d->stored.assign(bytes, bytes + size);
    d->hasStored = true;
    d->storedWrites++;
    return 1;
}

const void* avxHostGetInstanceData(const avxInstance_v1* instance, int32_t* size) {
    avxInstanceData* d = avxHostAccess::instance(instance);
    if (size) *size = 0;
    if (!d || !d->hasStored) return nullptr;
    if (size) *size = static_cast<int32_t>(d->stored.size());
    return d->stored.data();
}

uint32_t avxHostInstanceDataWrites(const avxInstance_v1* instance) {
    avxInstanceData* d = avxHostAccess::instance(instance);
    return d ? d->storedWrites : 0;
}

}
