/*
 * Turns a reader's result code into a text and an optional number by table lookup. The row's
 * argument kind decides whether the side limit is formatted into the text or the code is handed
 * back as the number. ShowPictureResult passes both on to the message box.
 */
#include "imaging/picture_messages.h"

#include "imaging/raster.h"
#include "platform/platform.h"

#include <cstdio>

const char CantOpenPictureMessage[] = "Can't open graphics file";
const char CantCreatePictureMessage[] = "Error opening graphics file";
const char CantWritePictureMessage[] = "Error loading graphics file";

namespace {

// SideLimit fills the %d in the text, while ResultCode leaves the text alone and travels beside
// it.
enum MessageArgument { NoArgument, SideLimit, ResultCode };

struct PictureMessage {
    int32_t code;
    const char* text;
    MessageArgument argument;
};

const PictureMessage kMessages[] = {
    {PictureCompressed, "Can't read compressed images", NoArgument},
    {PictureTooLarge, "Images must be smaller than %d pixels", SideLimit},
    {PictureUnreadable, "Can't read image file", ResultCode},
    {PictureNoHeader, "Can't read image file", ResultCode},
    {PictureTooFewColours, "Images must have 256 colors or more", NoArgument},
    {PictureNoMemory, "Not enough memory to load image", NoArgument},
};

// Codes no reader gives are reported like an unreadable file, with their number.
const PictureMessage kOtherCode = {0, "Can't read image file", ResultCode};

}  // namespace

void PictureResultMessage(int32_t code, char* text, int32_t capacity, int32_t& number) {
    const PictureMessage* message = &kOtherCode;
    for (const PictureMessage& m : kMessages)
        if (m.code == code) message = &m;
    // Set before the early return, so a caller passing a null text still gets the number.
    number = message->argument == ResultCode ? code : NoNumber;
    if (text == nullptr || capacity < 1) return;
    // Only a SideLimit row serves as a format string; other texts go through "%s", where a percent
    // sign would print as itself.
    if (message->argument == SideLimit)
        std::snprintf(text, capacity, message->text, static_cast<int>(MaxRasterSide));
    else
        std::snprintf(text, capacity, "%s", message->text);
}

void ShowPictureResult(int32_t code) {
    char text[128];
    int32_t number;
    PictureResultMessage(code, text, sizeof text, number);
    PlatformMessageBox(text, number);
}
