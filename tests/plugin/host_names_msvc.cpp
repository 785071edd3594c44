// Compiled only for the host's compiler's ABI (clang, i686-pc-windows-msvc)
// and never linked: what it refers to are the decorated names that ABI gives
// the host library's operations as avx.h declares them. Each operation a
// plug-in calls is called here directly, virtual ones by qualified name.
#include "host/avx/avx.h"

void callEveryOperation(avxModel_v1* m, avxInstance_v1* i, avxImage* image) {
    avxModel_v1 model;
    m->SetType(avxPluginTypeEffect);
    m->SetCategory("");
    m->SetName("");
    m->SetVendor("");
    m->SetPluginVersion(1.0);
    m->AddFormat(avxColorspaceRGB, 8, nullptr, avxImgFormatRGBA32);
    m->AddInput(0, "", "", avxDataTypeImage);
    m->AddOutput(0, "", "", avxDataTypeImage);
    m->avxModel_v1::GetInitString();
    m->avxModel_v1::UseHardwareList();
    m->avxModel_v1::UseLibraryList();

    int32_t w = 0, h = 0;
    avxInstance_v1 instance;
    i->avxInstance_v1::DefineParameters();
    i->avxInstance_v1::HasEffect();
    i->avxInstance_v1::InPlace();
    i->avxInstance_v1::PreProcess();
    i->avxInstance_v1::PostProcess();
    i->avxInstance_v1::GetInputSize(0, &w, &h);
    i->avxInstance_v1::GetOutputSize(0, &w, &h);
    i->avxInstance_v1::CopyInstance(i);
    i->IsTopField();
    i->GetField();
    i->GetFieldMode();
    i->GetFrameRate();
    i->GetTotalFrames();
    i->GetCurrentFrame();
    i->GetInstanceData(&w);
    i->SetInstanceData(nullptr, 0);
    i->GetInput(0);
    i->GetOutput(0);
    i->GetAlternateFrameSize(0, &w, &h);
    i->GetAlternateFrame(0, 0, image, 0);
    i->Aborted();

    avxImageFormat format;
    format.SetBitDepth(8);
    format.SetFormat(avxImgFormatRGBA32);
    avxImage::Delete(avxImage::New());
    image->SetFormat(&format);
    image->SetSize(1, 1);
    image->SetData(nullptr);
    image->GetPixelPtr(0, 0, 0);

    avxVersion version;
    avxGlobal::GetHostLibraryVersion(nullptr, 0, &version);
    avxGlobal::FreeMem(avxGlobal::AllocMem(1));
}
