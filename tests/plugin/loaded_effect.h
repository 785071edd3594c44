// The built plug-in, loaded, started and given one effect instance as a
// host does, and shut down and unloaded again when it goes.
#pragma once

#include "host/avx/avx.h"

#include <windows.h>

struct LoadedEffect {
    HMODULE module = nullptr;
    avxShutDownProc shutDown = nullptr;
    avxModel_v1* model = nullptr;
    avxInstance_v1* instance = nullptr;

    LoadedEffect() {
        module = LoadLibraryA("Quorvantile.avx");
        if (!module) return;
        auto startUp = reinterpret_cast<avxStartUpProc>(
            reinterpret_cast<void*>(GetProcAddress(module, "avxStartUp_v1")));
        shutDown = reinterpret_cast<avxShutDownProc>(
            reinterpret_cast<void*>(GetProcAddress(module, "avxShutDown_v1")));
        auto newModel = reinterpret_cast<avxNewModelProc>(
            reinterpret_cast<void*>(GetProcAddress(module, "avxNewModel_v1")));
        if (!startUp || !shutDown || !newModel) return;
        startUp();
        model = newModel();
        if (model) instance = model->NewInstance();
    }
    ~LoadedEffect() {
        if (instance) model->DeleteInstance(instance);
        if (model) model->Destroy(avxFreeObject);
        if (shutDown) shutDown();
        if (module) FreeLibrary(module);
    }
};
