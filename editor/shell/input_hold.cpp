#include "editor/shell/input_hold.h"

EditorInputHold::EditorInputHold() : held_{}, count_(0), active_(GetActiveWindow()) {
    for (int i = 0; i < windowRegistry.count && count_ < WindowRegistrySize; ++i) {
        HWND window = windowRegistry.handles[i];
        // Child controls follow their top-level window.
        if (window == nullptr || (GetWindowLongA(window, GWL_STYLE) & WS_CHILD)) continue;
        if (!IsWindowEnabled(window)) continue;
        EnableWindow(window, FALSE);
        held_[count_++] = window;
    }
}

EditorInputHold::~EditorInputHold() {
    for (int i = count_ - 1; i >= 0; --i)
        if (IsWindow(held_[i])) EnableWindow(held_[i], TRUE);
    // A box without an owner leaves no window active when it closes.
    if (active_ && IsWindow(active_) && windowRegistry.isEditorWindow(active_)) SetActiveWindow(active_);
    // Owned windows back in front of their owner, which the activation may have raised over them.
    for (int i = 0; i < count_; ++i)
        if (IsWindow(held_[i]) && GetWindow(held_[i], GW_OWNER))
            SetWindowPos(held_[i], HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}
