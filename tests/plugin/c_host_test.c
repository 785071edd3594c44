/* A host written in C, as a host built by another compiler meets the
 * plug-in: no C++ classes, the model and instance as structures whose first
 * field points at a table of __thiscall function pointers, called by slot
 * number; the host library's own operations found by their decorated names.
 * Repeats the reference call of the in-process render test and checks the
 * bytes, the slots, the calling convention and the host memory balance. */
#include "host/avx/avx_host.h"
#include "tests/plugin/render_reference.h"

#include <windows.h>

#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Drives the plug-in through its whole life in one run and exits with 0 only when no check failed.
   A stored render call is read from a file first; then the plug-in is loaded and started, its
   model and instance tables are walked, the stored call is rendered and its output compared byte
   for byte. The steps build on each other: start-up, model, instance, then images, call facts and
   stored data before the render. They are undone in reverse, with the instance going before the
   model and shut-down before unloading. The host's memory counters, read before loading and after
   shut-down, must agree. */
typedef struct Bounds {
    int32_t left, top, right, bottom;
} Bounds;

/* The field order is the contract: a call goes to whatever pointer lies at that offset, whatever
   the field is called. With 4-byte pointers useLibraryList is read at offset 32. The self argument
   stands for the C++ this pointer, which __thiscall passes in ecx. */
typedef struct ModelTable {
    void* (__thiscall* destroy)(void* self, uint32_t flags);          /* 0 */
    int32_t (__thiscall* describe)(void* self);                        /* 1 */
    void* (__thiscall* newInstance)(void* self);                       /* 2 */
    int32_t (__thiscall* defineFormats)(void* self);                   /* 3 */
    void (__thiscall* deleteInstance)(void* self, void* instance);     /* 4 */
    const char* (__thiscall* getInitString)(void* self);               /* 5 */
    int32_t (__thiscall* reserved6)(void* self);                       /* 6 */
    int32_t (__thiscall* useHardwareList)(void* self);                 /* 7 */
    int32_t (__thiscall* useLibraryList)(void* self);                  /* 8 */
} ModelTable;

/* Arguments after self go on the stack and the callee pops them, so the parameter lists matter as
   much as the order: getInputSize must pop 12 bytes, renderFrame 4. */
typedef struct InstanceTable {
    void* (__thiscall* destroy)(void* self, uint32_t flags);                          /* 0 */
    int32_t (__thiscall* renderFrame)(void* self, const Bounds* bounds);               /* 1 */
    int32_t (__thiscall* defineParameters)(void* self);                                /* 2 */
    int32_t (__thiscall* hasEffect)(void* self);                                       /* 3 */
    int32_t (__thiscall* inPlace)(void* self);                                         /* 4 */
    int32_t (__thiscall* preProcess)(void* self);                                      /* 5 */
    int32_t (__thiscall* postProcess)(void* self);                                     /* 6 */
    int32_t (__thiscall* runEditor)(void* self, const Bounds* bounds);                 /* 7 */
    int32_t (__thiscall* getInputSize)(void* self, int32_t index, int32_t* w, int32_t* h);   /* 8 */
    int32_t (__thiscall* getOutputSize)(void* self, int32_t index, int32_t* w, int32_t* h);  /* 9 */
    int32_t (__thiscall* copyInstance)(void* self, const void* source);                /* 10 */
} InstanceTable;

/* Stops the build when a field is not at n pointer sizes from the start; slot 7 must lie at offset
   28 when pointers take 4 bytes. A field inserted or dropped above a listed one is caught here,
   before a call can reach the wrong function. */
#define SLOT(table, field, n) \
    _Static_assert(offsetof(table, field) == (n) * sizeof(void*), #field " is slot " #n)
/* Two unlisted neighbours that changed places, such as reserved6 and useHardwareList, would pass
   these assertions; the run-time checks in main tell them apart, since one must lie in the plug-in
   and the other in the host library. */
SLOT(ModelTable, describe, 1);
SLOT(ModelTable, newInstance, 2);
SLOT(ModelTable, defineFormats, 3);
SLOT(ModelTable, deleteInstance, 4);
SLOT(ModelTable, useLibraryList, 8);
SLOT(InstanceTable, renderFrame, 1);
SLOT(InstanceTable, runEditor, 7);
SLOT(InstanceTable, copyInstance, 10);

/* Only the table pointer at offset 0 is known here. The object itself is made and destroyed by the
   plug-in, so it is handled by pointer and never copied or measured. */
typedef struct Model {
    const ModelTable* ops;
} Model;
typedef struct Instance {
    const InstanceTable* ops;
} Instance;

/* avxImage's operations, by the names the host library exports. */
typedef void* (__cdecl* ImageNewFn)(void);
/* New and Delete are static and __cdecl, the setters are members and __thiscall. These types have
   to agree with the decorated names looked up in main, where SA marks the first kind and QAE the
   second. */
typedef void (__cdecl* ImageDeleteFn)(void* image);
typedef void (__thiscall* ImageSetSizeFn)(void* image, int32_t width, int32_t height);
typedef void (__thiscall* ImageSetDataFn)(void* image, void* block);

static int failures = 0;

/* A failed check is counted and the run goes on, so code that depends on the result needs its own
   test afterwards. The condition is evaluated exactly once, which matters because many checks
   contain the call they are checking. */
#define CHECK(cond)                                                              \
    do {                                                                         \
        if (!(cond)) {                                                           \
            fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
            failures++;                                                          \
        }                                                                        \
    } while (0)

/* Ends the program at once, unlike CHECK, because every caller goes on to call through the result. */
static FARPROC need(HMODULE module, const char* name) {
    FARPROC proc = GetProcAddress(module, name);
    if (proc == NULL) {
        fprintf(stderr, "missing export %s\n", name);
        exit(1);
    }
    return proc;
}

/* Whether code at `address` lies in `module`'s image. */
static int inModule(HMODULE module, const void* address) {
    /* A module handle is the address its image is mapped at, so the headers can be read from
       there: e_lfanew gives the offset of the NT headers, which hold the size of the mapped image. */
    const IMAGE_DOS_HEADER* dos = (const IMAGE_DOS_HEADER*)module;
    const IMAGE_NT_HEADERS* nt = (const IMAGE_NT_HEADERS*)((const char*)module + dos->e_lfanew);
    const char* base = (const char*)module;
    const char* at = (const char*)address;
    /* The end is exclusive: a base of 0x10000000 and a size of 0x5000 accept addresses up to
       0x10004FFF. */
    return at >= base && at < base + nt->OptionalHeader.SizeOfImage;
}

#define SLOT_IN(module, table, field) inModule(module, (const void*)(uintptr_t)(table)->field)

/* Whether a slot holds the host library's export `name`: directly, or through
 * the importing module's jump thunk (jmp [import address]). */
static int boundTo(HMODULE host, const char* name, const void* slot) {
    const void* target = (const void*)(uintptr_t)GetProcAddress(host, name);
    const unsigned char* code = (const unsigned char*)slot;
    /* A name the host does not export makes the check fail instead of ending the run as need does. */
    if (target == NULL) return 0;
    if (slot == target) return 1;
    /* In 32-bit code FF 25 is an indirect jump whose next four bytes are the address of a pointer.
       FF 25 00 30 40 00 jumps to whatever is stored at 0x00403000, the import cell the loader
       filled in. */
    if (code[0] != 0xFF || code[1] != 0x25) return 0;
    const void* const* import;
    /* The operand starts two bytes into the instruction and need not be aligned, hence the copy
       instead of a direct read. */
    memcpy(&import, code + 2, sizeof import);
    return *import == target;
}

#define SLOT_BOUND(host, table, field, name) boundTo(host, name, (const void*)(uintptr_t)(table)->field)

/* Calls a one-argument __thiscall operation and answers how far the stack
 * pointer moved across the call: 0 when the callee popped its argument, as
 * the host's compiler expects, -4 when it left it. */
static int32_t stackLeftByCall(const void* fn, void* self, const void* arg, int32_t* result) {
    int32_t left;
    /* esi keeps the stack pointer from before the push and survives the call, as callees preserve
       it. The push moves esp by -4 and a callee that pops its argument moves it back, giving 0.
       esp is then restored from esi, so the program can go on even after a mismatch. The operands
       are in registers because self must be in ecx and the result comes back in eax; ecx and edx
       are marked as changed since a callee may overwrite them. */
    __asm__ volatile(
        "movl %%esp, %%esi\n\t"
        "pushl %[arg]\n\t"
        "call *%[fn]\n\t"
        "movl %%esp, %%edi\n\t"
        "subl %%esi, %%edi\n\t"
        "movl %%esi, %%esp\n\t"
        : "=a"(*result), "=D"(left), "+c"(self), [arg] "+d"(arg)
        : [fn] "b"(fn)
        : "esi", "memory", "cc");
    return left;
}

/* A call through a wrong slot or convention may crash: report it and end,
 * rather than wait for a debugger. */
static LONG WINAPI reportCrash(EXCEPTION_POINTERS* info) {
    fprintf(stderr, "crashed: exception 0x%08lx at %p\n", info->ExceptionRecord->ExceptionCode,
            info->ExceptionRecord->ExceptionAddress);
    /* ExitProcess does not return, so the message is flushed first and the return below only
       satisfies the signature. Exit code 3 tells a crash from failed checks, which give 1. */
    fflush(stderr);
    ExitProcess(3);
    return EXCEPTION_EXECUTE_HANDLER;
}

/* Fills the header and returns one block holding the stored show, the input frame and the expected
   output frame, in that order. The caller frees it. On failure the result is NULL and the reason
   has been printed. */
static unsigned char* readReference(RenderReferenceHeader* header) {
    char path[MAX_PATH];
    const char* dir = getenv("TEMP");
    snprintf(path, sizeof path, "%s\\%s", dir ? dir : ".", RENDER_REFERENCE_FILE);
    FILE* file = fopen(path, "rb");
    if (file == NULL) {
        fprintf(stderr, "no reference call at %s: run stored_render_test first\n", path);
        return NULL;
    }
    unsigned char* body = NULL;
    /* The header is looked at only after it was read in full. The limits keep the size arithmetic
       within 32 bits: 4096 x 4096 x 4 is 67,108,864 bytes a frame, so two frames and 1,048,576
       stored bytes still fit. */
    if (fread(header, sizeof *header, 1, file) == 1 && header->width > 0 && header->height > 0 &&
        header->width <= 4096 && header->height <= 4096 && header->storedBytes > 0 &&
        header->storedBytes <= 1 << 20) {
        size_t frame = (size_t)header->width * (size_t)header->height * 4u;
        size_t size = (size_t)header->storedBytes + 2u * frame;
        body = malloc(size);
        /* Read as a single item, so a file that ends early counts as nothing read and the block is
           given back. */
        if (body != NULL && fread(body, size, 1, file) != 1) {
            free(body);
            body = NULL;
        }
    }
    fclose(file);
    if (body == NULL) fprintf(stderr, "reference call at %s unreadable\n", path);
    return body;
}

int main(void) {
    /* Both settings come before anything is loaded: a crash or a missing DLL then ends in a
       message and an exit code, not in a dialog box that waits for someone. */
    SetUnhandledExceptionFilter(reportCrash);
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    RenderReferenceHeader ref;
    unsigned char* body = readReference(&ref);
    if (body == NULL) return 1;
    const size_t frameBytes = (size_t)ref.width * (size_t)ref.height * 4u;
    const unsigned char* stored = body;
    /* These pointers lead into body, which therefore stays allocated until the last comparison.
       With 64000 stored bytes and a 64 x 48 frame of 12288 bytes, the output frame starts at
       76288. */
    const unsigned char* expectedIn = body + ref.storedBytes;
    const unsigned char* expectedOut = expectedIn + frameBytes;

    /* Finds the library only if it is already loaded and takes no reference, so there is no
       matching FreeLibrary. */
    HMODULE host = GetModuleHandleA("avx.dll");
    CHECK(host != NULL);
    ImageNewFn imageNew = (ImageNewFn)(void*)need(host, "?New@avxImage@@SAPAV1@XZ");
    ImageDeleteFn imageDelete = (ImageDeleteFn)(void*)need(host, "?Delete@avxImage@@SAXPAV1@@Z");
    ImageSetSizeFn imageSetSize = (ImageSetSizeFn)(void*)need(host, "?SetSize@avxImage@@QAEXHH@Z");
    ImageSetDataFn imageSetData = (ImageSetDataFn)(void*)need(host, "?SetData@avxImage@@QAEXPAX@Z");

    avxHostMemoryStats before, after;
    /* Taken before the plug-in is loaded, so blocks it takes while loading are part of the balance
       too. */
    avxHostGetMemoryStats(&before);

    HMODULE plugin = LoadLibraryA("Quorvantile.avx");
    if (plugin == NULL) {
        fprintf(stderr, "Quorvantile.avx cannot be loaded (error %lu)\n", GetLastError());
        return 1;
    }
    int32_t (__cdecl* startUp)(void) = (int32_t (__cdecl*)(void))(void*)need(plugin, "avxStartUp_v1");
    void (__cdecl* shutDown)(void) = (void (__cdecl*)(void))(void*)need(plugin, "avxShutDown_v1");
    Model* (__cdecl* newModel)(void) = (Model* (__cdecl*)(void))(void*)need(plugin, "avxNewModel_v1");

    CHECK(startUp() == 1);
    Model* model = newModel();
    CHECK(model != NULL);
    if (model == NULL) return 1;
    CHECK(avxHostLiveModels() == 1);

    /* The plug-in's own operations in their slots, the host's base ones in theirs. */
    const ModelTable* m = model->ops;
    /* These six slots must hold the plug-in's own code; the other three must lead to the host
       library's base operations. */
    CHECK(SLOT_IN(plugin, m, destroy) && SLOT_IN(plugin, m, describe) &&
          SLOT_IN(plugin, m, newInstance) && SLOT_IN(plugin, m, defineFormats) &&
          SLOT_IN(plugin, m, deleteInstance) && SLOT_IN(plugin, m, reserved6));
    CHECK(SLOT_BOUND(host, m, getInitString, "?GetInitString@avxModel_v1@@UAEPBDXZ"));
    CHECK(SLOT_BOUND(host, m, useHardwareList, "?UseHardwareList@avxModel_v1@@UAEHXZ"));
    CHECK(SLOT_BOUND(host, m, useLibraryList, "?UseLibraryList@avxModel_v1@@UAEHXZ"));

    avxHostModelInfo info;
    /* Described before the formats are defined: the names are already there while all three counts
       are still 0, which shows that the two calls do separate work. */
    CHECK(m->describe(model) == 1);
    avxHostDescribeModel((avxModel_v1*)model, &info);
    CHECK(info.type == 0);
    CHECK(strcmp(info.category, "Brindlecot") == 0);
    CHECK(strcmp(info.name, "Quorvantile") == 0);
    CHECK(strcmp(info.vendor, "Brindlecot") == 0);
    CHECK(info.version == 1.0);
    CHECK(info.formatCount == 0 && info.inputCount == 0 && info.outputCount == 0);

    CHECK(m->defineFormats(model) == 1);
    avxHostDescribeModel((avxModel_v1*)model, &info);
    CHECK(info.formatCount == 1 && info.formats[0].colorspace == 0 &&
          info.formats[0].bitDepth == 8 && info.formats[0].imgFormat == 6);
    CHECK(info.inputCount == 1 && info.inputs[0].index == 0 &&
          strcmp(info.inputs[0].name, "Input") == 0 &&
          strcmp(info.inputs[0].shortName, "input") == 0 && info.inputs[0].dataType == 0);
    CHECK(info.outputCount == 1 && info.outputs[0].index == 0 &&
          strcmp(info.outputs[0].name, "Output") == 0 &&
          strcmp(info.outputs[0].shortName, "output") == 0 && info.outputs[0].dataType == 0);
    CHECK(m->reserved6(model) == 1);
    const char* init = m->getInitString(model);
    CHECK(init != NULL && init[0] == '\0');

    Instance* instance = (Instance*)m->newInstance(model);
    CHECK(instance != NULL);
    if (instance == NULL) return 1;
    CHECK(avxHostLiveInstances() == 1);
    const InstanceTable* t = instance->ops;
    /* The plug-in replaces only these three instance operations; the remaining eight must be the
       host's. */
    CHECK(SLOT_IN(plugin, t, destroy) && SLOT_IN(plugin, t, renderFrame) &&
          SLOT_IN(plugin, t, runEditor));
    CHECK(SLOT_BOUND(host, t, defineParameters, "?DefineParameters@avxInstance_v1@@UAEHXZ"));
    CHECK(SLOT_BOUND(host, t, hasEffect, "?HasEffect@avxInstance_v1@@UAEHXZ"));
    CHECK(SLOT_BOUND(host, t, inPlace, "?InPlace@avxInstance_v1@@UAEHXZ"));
    CHECK(SLOT_BOUND(host, t, preProcess, "?PreProcess@avxInstance_v1@@UAEHXZ"));
    CHECK(SLOT_BOUND(host, t, postProcess, "?PostProcess@avxInstance_v1@@UAEHXZ"));
    CHECK(SLOT_BOUND(host, t, getInputSize, "?GetInputSize@avxInstance_v1@@UAEHHPAH0@Z"));
    CHECK(SLOT_BOUND(host, t, getOutputSize, "?GetOutputSize@avxInstance_v1@@UAEHHPAH0@Z"));
    CHECK(SLOT_BOUND(host, t, copyInstance, "?CopyInstance@avxInstance_v1@@UAEHPBV1@@Z"));

    /* The reference call: same facts, stored show and input frame. */
    unsigned char* inPixels = malloc(frameBytes);
    unsigned char* outPixels = malloc(frameBytes);
    CHECK(inPixels != NULL && outPixels != NULL);
    if (inPixels == NULL || outPixels == NULL) return 1;
    memcpy(inPixels, expectedIn, frameBytes);
    /* Cleared so that a render which writes nothing cannot pass by leftover bytes. */
    memset(outPixels, 0, frameBytes);
    void* in = imageNew();
    void* out = imageNew();
    CHECK(in != NULL && out != NULL);
    imageSetSize(in, ref.width, ref.height);
    /* The pixel buffers belong to this program and must outlive the images; they are freed at the
       very end. */
    imageSetData(in, inPixels);
    imageSetSize(out, ref.width, ref.height);
    imageSetData(out, outPixels);
    avxHostSetImages((avxInstance_v1*)instance, (avxImage*)in, (avxImage*)out);
    avxHostSetCallFacts((avxInstance_v1*)instance, &ref.facts);
    CHECK(avxHostSetInstanceData((avxInstance_v1*)instance, stored, ref.storedBytes) == 1);
    /* Read after the call above, so that only later writes make a difference. */
    const uint32_t writes = avxHostInstanceDataWrites((avxInstance_v1*)instance);

    const Bounds bounds = {ref.left, ref.top, ref.right, ref.bottom};
    int32_t result = 0;
    CHECK(stackLeftByCall((const void*)(uintptr_t)t->renderFrame, instance, &bounds, &result) == 0);
    CHECK(result == 1);
    CHECK(memcmp(outPixels, expectedOut, frameBytes) == 0);
    /* An effect that merely copied its input to the output would fail here. */
    CHECK(memcmp(outPixels, expectedIn, frameBytes) != 0);
    /* The second render goes through an ordinary compiled call and must give the same bytes from a
       cleared buffer. */
    memset(outPixels, 0, frameBytes);
    CHECK(t->renderFrame(instance, &bounds) == 1);
    CHECK(memcmp(outPixels, expectedOut, frameBytes) == 0);

    /* Base answers of the host library through the plug-in's table. */
    int32_t w = 0, h = 0;
    /* The comparisons run after the call has filled w and h, since && evaluates from left to
       right. */
    CHECK(t->getInputSize(instance, 0, &w, &h) == 1 && w == ref.width && h == ref.height);
    CHECK(t->defineParameters(instance) == 1 && t->hasEffect(instance) == 1 &&
          t->inPlace(instance) == 0 && t->preProcess(instance) == 1 &&
          t->postProcess(instance) == 1);

    /* Should the editor open, a quit already posted leaves it at once without
     * applying anything. */
    PostQuitMessage(1);
    CHECK(stackLeftByCall((const void*)(uintptr_t)t->runEditor, instance, &bounds, &result) == 0);
    CHECK(result == 0);
    CHECK(avxHostInstanceDataWrites((avxInstance_v1*)instance) == writes);

    /* The instance lets go of the images before they are deleted. */
    avxHostSetImages((avxInstance_v1*)instance, NULL, NULL);
    imageDelete(in);
    imageDelete(out);

    /* Deleting a null instance has to be harmless and leave the live one alone. The operation
       returns nothing, so result holds whatever was in eax and is not checked. */
    CHECK(stackLeftByCall((const void*)(uintptr_t)m->deleteInstance, model, NULL, &result) == 0);
    CHECK(avxHostLiveInstances() == 1);
    m->deleteInstance(model, instance);
    CHECK(avxHostLiveInstances() == 0);
    /* The flags word 1 asks for the object to be freed as well; it travels as a pointer only
       because the helper pushes one. The model must not be touched afterwards. */
    CHECK(stackLeftByCall((const void*)(uintptr_t)m->destroy, model, (const void*)1, &result) == 0);
    CHECK(avxHostLiveModels() == 0);

    shutDown();
    /* Measured before unloading, so shut-down itself has to have returned every block. */
    avxHostGetMemoryStats(&after);
    CHECK(after.liveBlocks == before.liveBlocks);
    CHECK(after.liveBytes == before.liveBytes);
    /* Equal live counts would also come from counters that saw nothing; a grown total shows there
       was something to balance. */
    CHECK(after.totalAllocs > before.totalAllocs);
    FreeLibrary(plugin);
    free(inPixels);
    free(outPixels);
    free(body);

    if (failures == 0) printf("the C host drove the plug-in through its tables: all checks passed\n");
    return failures == 0 ? 0 : 1;
}
