// The host library's classes, as a plug-in sees them. Written from what the
// plug-in needs.
//
// Hosts and their avx.dll are built with Microsoft's C++ compiler, and this
// header describes the binary face that compiler gives these classes:
//  - member operations are __thiscall (this in ECX, the callee pops its
//    arguments), static operations and the plug-in's exports __cdecl; both
//    are spelled out because mingw's defaults are not a promise;
//  - a class's table of virtual operations holds one destructor slot, slot 0,
//    taking a flag word: destroy, then free the object when bit 0 is set.
//    GCC would give a virtual destructor two slots, so here that slot is the
//    ordinary virtual operation Destroy and the destructors are not virtual;
//    objects with a table are deleted through Destroy(avxFreeObject), never
//    with delete;
//  - the operations are reached by that compiler's decorated names; the
//    names and the reason for each part are in avx.def beside this header,
//    from which the build makes the DLL's exports and the import library.
// Natively (no Windows) only the memory and image services exist, linked
// into the same program; there the conventions are the platform's own.
#pragma once

#include <stdint.h>

#if defined(_WIN32)
#  define AVX_THISCALL __thiscall
#  define AVX_CDECL __cdecl
#else
#  define AVX_THISCALL
#  define AVX_CDECL
#endif

typedef int32_t avxBool;

enum avxPluginType { avxPluginTypeEffect = 0 };
enum avxColorspace { avxColorspaceRGB = 0 };
enum avxImgFormat { avxImgFormatRGBA32 = 6 };
enum avxDataType { avxDataTypeImage = 0 };
enum avxField { avxFieldOne = 0, avxFieldTwo = 1, avxFieldBoth = 2 };

// The flag word of slot 0: bit 0 asks for the object's memory to be freed.
enum { avxFreeObject = 1 };

// Both ends included: width = right - left + 1.
struct avxBounds {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

struct avxVersion {
    uint16_t major;
    uint16_t minor;
    uint16_t revision;
    uint16_t build;
};

class avxImageFormat {
public:
    AVX_THISCALL avxImageFormat();
    AVX_THISCALL ~avxImageFormat();
    void AVX_THISCALL SetBitDepth(int32_t bits);
    void AVX_THISCALL SetFormat(avxImgFormat format);
    int32_t AVX_THISCALL GetBitDepth() const;
    avxImgFormat AVX_THISCALL GetFormat() const;

private:
    int32_t bitDepth_;
    avxImgFormat format_;
};

// A frame of 32-bit pixels, top row first, over a block its owner provides.
class avxImage {
public:
    static avxImage* AVX_CDECL New();
    static void AVX_CDECL Delete(avxImage* image);
    void AVX_THISCALL SetFormat(const avxImageFormat* format);
    void AVX_THISCALL SetSize(int32_t width, int32_t height);
    void AVX_THISCALL SetData(void* block);
    // Address of pixel (x, y); null outside the image or without data.
    void* AVX_THISCALL GetPixelPtr(int32_t x, int32_t y, int32_t plane);
    int32_t AVX_THISCALL GetWidth() const;
    int32_t AVX_THISCALL GetHeight() const;
    void* AVX_THISCALL GetData() const;

private:
    avxImage();
    ~avxImage();
    int32_t width_;
    int32_t height_;
    int32_t bitDepth_;
    avxImgFormat format_;
    unsigned char* data_;
};

class avxGlobal {
public:
    static void* AVX_CDECL AllocMem(uint32_t size);
    static void AVX_CDECL FreeMem(void* block);
    static avxBool AVX_CDECL GetHostLibraryVersion(void* reserved, int32_t flags,
                                                   avxVersion* version);
};

class avxInstance_v1;
struct avxModelData;
struct avxInstanceData;
struct avxHostAccess;

// Slots: 0 Destroy, 1 Describe, 2 NewInstance, 3 DefineFormats,
// 4 DeleteInstance, 5 GetInitString, 6 Reserved6, 7 UseHardwareList,
// 8 UseLibraryList.
class avxModel_v1 {
public:
    AVX_THISCALL avxModel_v1();
    // Virtual to the host's compiler: slot 0 is its deleting form.
    AVX_THISCALL ~avxModel_v1();
    virtual void* AVX_THISCALL Destroy(uint32_t flags);
    virtual avxBool AVX_THISCALL Describe();
    virtual avxInstance_v1* AVX_THISCALL NewInstance();
    virtual avxBool AVX_THISCALL DefineFormats();
    virtual void AVX_THISCALL DeleteInstance(avxInstance_v1* instance);
    virtual const char* AVX_THISCALL GetInitString();
    virtual avxBool AVX_THISCALL Reserved6();
    virtual avxBool AVX_THISCALL UseHardwareList();
    virtual avxBool AVX_THISCALL UseLibraryList();

    void AVX_THISCALL SetType(avxPluginType type);
    void AVX_THISCALL SetCategory(const char* category);
    void AVX_THISCALL SetName(const char* name);
    void AVX_THISCALL SetVendor(const char* vendor);
    void AVX_THISCALL SetPluginVersion(double version);
    avxBool AVX_THISCALL AddFormat(avxColorspace colorspace, int32_t bitDepth,
                                   const void* reserved, avxImgFormat format);
    avxBool AVX_THISCALL AddInput(int32_t index, const char* name, const char* shortName,
                                  avxDataType type);
    avxBool AVX_THISCALL AddOutput(int32_t index, const char* name, const char* shortName,
                                   avxDataType type);

private:
    friend struct avxHostAccess;
    avxModelData* data_;
};

// Slots: 0 Destroy, 1 RenderFrame, 2 DefineParameters, 3 HasEffect,
// 4 InPlace, 5 PreProcess, 6 PostProcess, 7 RunEditor, 8 GetInputSize,
// 9 GetOutputSize, 10 CopyInstance.
class avxInstance_v1 {
public:
    AVX_THISCALL avxInstance_v1();
    // Virtual to the host's compiler: slot 0 is its deleting form.
    AVX_THISCALL ~avxInstance_v1();
    virtual void* AVX_THISCALL Destroy(uint32_t flags);
    virtual avxBool AVX_THISCALL RenderFrame(const avxBounds* bounds);
    virtual avxBool AVX_THISCALL DefineParameters();
    virtual avxBool AVX_THISCALL HasEffect();
    virtual avxBool AVX_THISCALL InPlace();
    virtual avxBool AVX_THISCALL PreProcess();
    virtual avxBool AVX_THISCALL PostProcess();
    virtual avxBool AVX_THISCALL RunEditor(const avxBounds* bounds);
    virtual avxBool AVX_THISCALL GetInputSize(int32_t index, int32_t* width, int32_t* height);
    virtual avxBool AVX_THISCALL GetOutputSize(int32_t index, int32_t* width, int32_t* height);
    virtual avxBool AVX_THISCALL CopyInstance(const avxInstance_v1* source);

    avxBool AVX_THISCALL IsTopField();
    int32_t AVX_THISCALL GetField();
    int32_t AVX_THISCALL GetFieldMode();
    double AVX_THISCALL GetFrameRate();
    int32_t AVX_THISCALL GetTotalFrames();
    int32_t AVX_THISCALL GetCurrentFrame();
    void* AVX_THISCALL GetInstanceData(int32_t* size);
    avxBool AVX_THISCALL SetInstanceData(const void* data, int32_t size);
    avxImage* AVX_THISCALL GetInput(int32_t index);
    avxImage* AVX_THISCALL GetOutput(int32_t index);
    int32_t AVX_THISCALL GetAlternateFrameSize(int32_t field, int32_t* width, int32_t* height);
    avxBool AVX_THISCALL GetAlternateFrame(int32_t index, int16_t frame, avxImage* image,
                                           int32_t field);
    avxBool AVX_THISCALL Aborted();

private:
    friend struct avxHostAccess;
    avxInstanceData* data_;
};

// Slot 0 for class T, as that compiler's deleting destructor does it. Each
// side frees what its own allocator gave.
template <typename T>
void* avxDestroyObject(T* object, uint32_t flags) {
    object->~T();
    if (flags & avxFreeObject) ::operator delete(object);
    return object;
}

// The plug-in's three exports, undecorated.
extern "C" {
typedef int32_t(AVX_CDECL* avxStartUpProc)(void);
typedef void(AVX_CDECL* avxShutDownProc)(void);
typedef avxModel_v1*(AVX_CDECL* avxNewModelProc)(void);
}
