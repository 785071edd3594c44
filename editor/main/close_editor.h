// Leaving the editor: the private loop ends on the quit message, whose code
// says whether the show is applied to the effect instance.
#pragma once

#include <cstdint>

class MainWindow;

enum EditorExitCode : int32_t { ExitApply = 0, ExitDiscard = 1 };

// Posts the apply code, unless the show is larger than the host's instance
// data: then it says so, keeps the editor open and answers false.
bool closeEditorApplying(MainWindow& window);
void closeEditorDiscarding(MainWindow& window);

// The text telling how large a show is that does not fit the instance data.
void showTooLargeText(int32_t length, char* text, int32_t capacity);
