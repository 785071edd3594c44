/*
 * Turns the editor's cursor codes into the mouse cursor on screen, by searching a table that names
 * either a system cursor or one from the module's own resources.
 */
#include "editor/shell/cursor_shapes.h"

#include "platform/win32/module_handle.h"
#include "resources/resource_ids.h"

#include <windows.h>

namespace {

struct CursorEntry {
    int32_t code;
    bool own;  // from the plug-in's resources, not the system's
    LPCSTR name;
};

const CursorEntry kCursors[] = {
    {CursorArrowShape, false, IDC_ARROW},
    {CursorCross, false, IDC_CROSS},
    {CursorTextBeam, false, IDC_IBEAM},
    {CursorNoEntry, false, IDC_NO},
    {CursorSizeAll, false, IDC_SIZEALL},
    {CursorSizeNorthEast, false, IDC_SIZENESW},
    {CursorSizeNorthSouth, false, IDC_SIZENS},
    {CursorSizeNorthWest, false, IDC_SIZENWSE},
    {CursorSizeWestEast, false, IDC_SIZEWE},
    {CursorUpArrow, false, IDC_UPARROW},
    {CursorHourglass, false, IDC_WAIT},
    {CursorRotate, true, MAKEINTRESOURCEA(IDC_ROTATE_ARROW)},
    {CursorHand, true, MAKEINTRESOURCEA(IDC_OPEN_HAND)},
};

}  // namespace

void setCursorShape(int32_t code) {
    for (const CursorEntry& entry : kCursors)
        if (entry.code == code) {
            // LoadCursorA finds the predefined IDC_ shapes only with a null module; the editor's
            // own shapes need the module that holds them.
            SetCursor(LoadCursorA(entry.own ? moduleHandle : nullptr, entry.name));
            return;
        }
    // A code missing from the table hides the cursor, as SetCursor does when given null.
    SetCursor(nullptr);
}
