// FFmpeg's reasons in words: the library's own text for an error code, and
// the last error its components logged (an encoder's "height not divisible
// by 2"), which says more than the code.
#pragma once

#include <string>

// av_strerror's text for `code` (what av_err2str gives in C).
std::string AvErrorText(int code);

// From now on the libraries' log goes to a buffer instead of the terminal;
// messages at error level are kept for LastLibraryMessage. `verbose` lets
// warnings through to standard error as well.
void CaptureLibraryLog(bool verbose);

// The last error-level line the libraries logged since ForgetLibraryMessage,
// without its trailing newline; empty when none.
std::string LastLibraryMessage();
void ForgetLibraryMessage();

// "REASON: TEXT" when a library logged a reason, else TEXT for `code`.
std::string AvFailure(int code);
