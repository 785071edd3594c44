// The host library's classes, as a plug-in sees them. Written from what the
// plug-in needs; a vendor header with the same declarations can replace it.
#pragma once

#include <cstdint>

#if defined(_WIN32) && !defined(AVX_STATIC)
#  if defined(AVX_BUILDING_HOST)
#    define AVX_API __declspec(dllexport)
#  else
#    define AVX_API __declspec(dllimport)
#  endif
#else
#  define AVX_API
#endif

typedef int32_t avxBool;

enum avxPluginType { avxPluginTypeEffect = 0 };
enum avxColorspace { avxColorspaceRGB = 0 };
enum avxImgFormat { avxImgFormatRGBA32 = 6 };
enum avxDataType { avxDataTypeImage = 0 };
enum avxField { avxFieldOne = 0, avxFieldTwo = 1, avxFieldBoth = 2 };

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

class AVX_API avxImageFormat {
public:
    avxImageFormat();
    ~avxImageFormat();
    void SetBitDepth(int32_t bits);
    void SetFormat(avxImgFormat format);
    int32_t GetBitDepth() const;
    avxImgFormat GetFormat() const;

private:
    int32_t bitDepth_;
    avxImgFormat format_;
};

// A frame of 32-bit pixels, top row first, over a block its owner provides.
class AVX_API avxImage {
public:
    static avxImage* New();
    static void Delete(avxImage* image);
    void SetFormat(const avxImageFormat* format);
    void SetSize(int32_t width, int32_t height);
    void SetData(void* block);
    // Address of pixel (x, y); null outside the image or without data.
    void* GetPixelPtr(int32_t x, int32_t y, int32_t plane);
    int32_t GetWidth() const;
    int32_t GetHeight() const;
    void* GetData() const;

private:
    avxImage();
    ~avxImage();
    int32_t width_;
    int32_t height_;
    int32_t bitDepth_;
    avxImgFormat format_;
    unsigned char* data_;
};

class AVX_API avxGlobal {
public:
    static void* AllocMem(uint32_t size);
    static void FreeMem(void* block);
    static avxBool GetHostLibraryVersion(void* reserved, int32_t flags, avxVersion* version);
};

class avxInstance_v1;
struct avxModelData;
struct avxInstanceData;
struct avxHostAccess;

class AVX_API avxModel_v1 {
public:
    avxModel_v1();
    virtual ~avxModel_v1();
    virtual avxBool Describe();
    virtual avxInstance_v1* NewInstance();
    virtual avxBool DefineFormats();
    virtual void DeleteInstance(avxInstance_v1* instance);
    virtual const char* GetInitString();
    virtual avxBool Reserved6();
    virtual avxBool UseHardwareList();
    virtual avxBool UseLibraryList();

    void SetType(avxPluginType type);
    void SetCategory(const char* category);
    void SetName(const char* name);
    void SetVendor(const char* vendor);
    void SetPluginVersion(double version);
    avxBool AddFormat(avxColorspace colorspace, int32_t bitDepth, const void* reserved,
                      avxImgFormat format);
    avxBool AddInput(int32_t index, const char* name, const char* shortName, avxDataType type);
    avxBool AddOutput(int32_t index, const char* name, const char* shortName, avxDataType type);

private:
    friend struct avxHostAccess;
    avxModelData* data_;
};

class AVX_API avxInstance_v1 {
public:
    avxInstance_v1();
    virtual ~avxInstance_v1();
    virtual avxBool RenderFrame(const avxBounds* bounds);
    virtual avxBool DefineParameters();
    virtual avxBool HasEffect();
    virtual avxBool InPlace();
    virtual avxBool PreProcess();
    virtual avxBool PostProcess();
    virtual avxBool RunEditor(const avxBounds* bounds);
    virtual avxBool GetInputSize(int32_t index, int32_t* width, int32_t* height);
    virtual avxBool GetOutputSize(int32_t index, int32_t* width, int32_t* height);
    virtual avxBool CopyInstance(const avxInstance_v1* source);

    avxBool IsTopField();
    int32_t GetField();
    int32_t GetFieldMode();
    double GetFrameRate();
    int32_t GetTotalFrames();
    int32_t GetCurrentFrame();
    void* GetInstanceData(int32_t* size);
    avxBool SetInstanceData(const void* data, int32_t size);
    avxImage* GetInput(int32_t index);
    avxImage* GetOutput(int32_t index);
    int32_t GetAlternateFrameSize(int32_t field, int32_t* width, int32_t* height);
    avxBool GetAlternateFrame(int32_t index, int16_t frame, avxImage* image, int32_t field);
    avxBool Aborted();

private:
    friend struct avxHostAccess;
    avxInstanceData* data_;
};
