// The effect model's base class: records what a plug-in describes.
#include "avx_access.h"
#include "avx_host.h"

#include <cstring>
#include <new>

// Allocated with value initialisation, so the counts start at 0 and the texts empty before a
// plug-in describes anything.
struct avxModelData {
    avxHostModelInfo info;
};


namespace {

// Null text is stored as an empty string. The destination must have avxHostTextSize bytes; longer
// text is cut to 63 characters, and since strncpy adds no terminator in that case, the last byte
// is set by hand.
void copyText(char* dest, const char* text) {
    if (text == nullptr) text = "";
    std::strncpy(dest, text, avxHostTextSize - 1);
    dest[avxHostTextSize - 1] = '\0';
}

// Appends to whichever port array and count it is given, so inputs and outputs share it. The index
// is only recorded, not used as the slot: a first port with index 3 still lands in ports[0]. A
// ninth port returns 0 and changes nothing.
avxBool addPort(int32_t& count, avxHostPort* ports, int32_t index, const char* name,
                const char* shortName, avxDataType type) {
    if (count >= avxHostMaxPorts) return 0;
    avxHostPort& port = ports[count++];
    port.index = index;
    copyText(port.name, name);
    copyText(port.shortName, shortName);
    port.dataType = type;
    return 1;
}

}  // namespace

namespace {
uint32_t liveModels = 0;
}

// If the allocation fails, data_ is null: the setters then do nothing and the Add methods return
// 0.
avxModel_v1::avxModel_v1() : data_(new (std::nothrow) avxModelData()) { liveModels++; }

avxModel_v1::~avxModel_v1() {
    delete data_;
    liveModels--;
}

void* avxModel_v1::Destroy(uint32_t flags) { return avxDestroyObject(this, flags); }

avxBool avxModel_v1::Describe() { return 1; }

// The caller owns the result, which is null when memory is short, and gives it back through
// DeleteInstance.
avxInstance_v1* avxModel_v1::NewInstance() { return new (std::nothrow) avxInstance_v1(); }

avxBool avxModel_v1::DefineFormats() { return 1; }

void avxModel_v1::DeleteInstance(avxInstance_v1* instance) {
    if (instance != nullptr) instance->Destroy(avxFreeObject);
}

const char* avxModel_v1::GetInitString() { return ""; }

avxBool avxModel_v1::Reserved6() { return 0; }

avxBool avxModel_v1::UseHardwareList() { return 0; }

avxBool avxModel_v1::UseLibraryList() { return 0; }

void avxModel_v1::SetType(avxPluginType type) {
    if (data_) data_->info.type = type;
}

void avxModel_v1::SetCategory(const char* category) {
    if (data_) copyText(data_->info.category, category);
}

void avxModel_v1::SetName(const char* name) {
    if (data_) copyText(data_->info.name, name);
}

void avxModel_v1::SetVendor(const char* vendor) {
    if (data_) copyText(data_->info.vendor, vendor);
}

void avxModel_v1::SetPluginVersion(double version) {
    if (data_) data_->info.version = version;
}

avxBool avxModel_v1::AddFormat(avxColorspace colorspace, int32_t bitDepth, const void*,
                               avxImgFormat format) {
    // Room is checked before the count is raised, so a ninth format is refused and the eight
    // before it stay intact.
    if (!data_ || data_->info.formatCount >= avxHostMaxPorts) return 0;
    avxHostFormat& f = data_->info.formats[data_->info.formatCount++];
    f.colorspace = colorspace;
    f.bitDepth = bitDepth;
    f.imgFormat = format;
    return 1;
}

avxBool avxModel_v1::AddInput(int32_t index, const char* name, const char* shortName,
                              avxDataType type) {
    if (!data_) return 0;
    return addPort(data_->info.inputCount, data_->info.inputs, index, name, shortName, type);
}

avxBool avxModel_v1::AddOutput(int32_t index, const char* name, const char* shortName,
                               avxDataType type) {
    if (!data_) return 0;
    return addPort(data_->info.outputCount, data_->info.outputs, index, name, shortName, type);
}

extern "C" void avxHostDescribeModel(const avxModel_v1* model, avxHostModelInfo* info) {
    if (info == nullptr) return;
    // Cleared first, so a null model, or one without data, reads as zero counts and empty texts.
    std::memset(info, 0, sizeof(*info));
    const avxModelData* data = avxHostAccess::model(model);
    if (data != nullptr) *info = data->info;
}

extern "C" uint32_t avxHostLiveModels() { return liveModels; }
