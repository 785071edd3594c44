// The settings a show depends on (stage aspect, field order, alternative
// picture folder), read as the plug-in reads them: from its own settings
// file, or from a file the user names.
#pragma once

// `path` null: the plug-in's settings file (on Windows where the plug-in
// keeps it; natively Quorvantile.ini in the working folder). A missing file
// reads as empty, as it does for the plug-in; a named file that cannot be
// read is an error (false, after a one-line message).
bool LoadToolSettings(const char* path);
