// The one line said when the clip's picture and the stage differ in shape:
// the show's pictures are placed on the stage, which a render stretches over
// the frame. Shared by qvrender and qvhost.exe.
#pragma once

#include <cstdint>
#include <string>

// Empty when the shapes agree within 3 %; `aspectMode` as the settings hold it (7500: 4:3).
std::string StageAspectWarning(int32_t width, int32_t height, int32_t sarNum, int32_t sarDen, int32_t aspectMode);
