// The library's exports and its process-attach hook.
#include "platform/win32/module_handle.h"
#include "plugin/effect_model.h"
#include "plugin/library.h"

#include <windows.h>

#include <new>

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    // Kept at load time because StartLibrary later hands this handle to InitialiseLibrary; thread
    // notifications and detaching change nothing.
    if (reason == DLL_PROCESS_ATTACH) moduleHandle = instance;
    return TRUE;
}

extern "C" int32_t AVX_CDECL avxStartUp_v1() {
    StartLibrary();
    return 1;
}

extern "C" void AVX_CDECL avxShutDown_v1() { ShutDownLibrary(); }

extern "C" avxModel_v1* AVX_CDECL avxNewModel_v1() {
    // Null when memory runs out, without an exception.
    return new (std::nothrow) EffectModel();
}
