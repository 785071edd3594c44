// The parts of a Windows path the editor shows, cut in place. A separator
// is "\" or ":"; the first character is never taken as one.
#pragma once

// Keeps what follows the last separator among the first 1022 characters;
// without one, keeps the text, cut to 1022 characters.
void fileNamePart(char* path);
// Keeps everything up to and including the last separator; without one the
// text becomes empty.
void directoryPart(char* path);
// Ends the text at its first ".".
void cutAtFirstDot(char* text);
