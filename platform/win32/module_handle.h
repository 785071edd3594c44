// The module whose resources, window classes and dialogs the library uses:
// the plug-in itself once loaded; test programs may point it elsewhere.
#pragma once

#include <windows.h>

extern HINSTANCE moduleHandle;
