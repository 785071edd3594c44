// New, Load and Save Show and the quick save: a show file is replaced only
// by a complete new one, and a file is read whole and checked before the
// show in the editor is given up for it.
#include "editor/main/command_actions.h"
#include "editor/main/initial_folder.h"
#include "editor/main/main_window.h"
#include "editor/shell/modal_dialogs.h"
#include "editor/shell/path_parts.h"
#include "base/file_stream.h"
#include "show/interpolation.h"
#include "show/settings.h"
#include "show/show.h"
#include "show/show_file.h"
#include "show/stored_show.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace {

const char ShowFilter[] = "Quorvantile Files (*.qvs)|*.qvs|All Files (*.*)|*.*|";
const char ShowExtension[] = ".qvs";
const char SaveQuestion[] = "Do you want to save current show?";
const char SaveQuestionCaption[] = "New Show";

void sayCouldNotSave(const FileSpec& file) {
    char text[MessageTextCapacity];
    std::snprintf(text, sizeof text, "The show could not be saved to %.160s. The file was left as it was.",
                  file.path);
    messageBox(text, NoNumber);
}

void sayNothingChanged(const FileSpec& file, const char* why) {
    char text[MessageTextCapacity];
    std::snprintf(text, sizeof text, "%.160s %s Nothing was changed.", file.path, why);
    messageBox(text, NoNumber);
}

// Asks to save a changed show first; false when the user cancelled or the
// save did not happen, so that the show stays.
bool changesKept(MainWindow& w) {
    if (theShow == nullptr || !theShow->dirty) return true;
    int32_t answer = askYesNoCancel(SaveQuestion, SaveQuestionCaption);
    if (answer < 0) return false;
    if (answer == 1) return saveShowAs(w);
    return true;
}

bool isStoredShow(const uint8_t* bytes, int32_t size) {
    if (bytes == nullptr || size < StoredHeaderSize) return false;
    const int32_t magic = bytes[0] | bytes[1] << 8;
    return magic == StoredMagic || magic == StoredMagicReversed;
}

// The whole file, at most as long as the longest stored show.
int32_t readShowBytes(const FileSpec& file, std::unique_ptr<uint8_t[]>& bytes) {
    FileStream stream;
    if (!stream.Open(file, FileRead)) return -1;
    int32_t length = stream.Length();
    if (length > MaxStoredShowLength) length = MaxStoredShowLength;
    if (length <= 0) return 0;
    bytes.reset(new (std::nothrow) uint8_t[length]);
    if (!bytes) return -1;
    const int32_t read = stream.Read(bytes.get(), length);
    stream.Close();
    return read;
}

void layOutAgain(MainWindow& w) { w.handleMessage(WM_SIZE, 0, 0); }

}  // namespace

bool saveShowAs(MainWindow& w) {
    if (theShow == nullptr) return false;
    FileSpec file = theShow->showFile;
    FileSpec folder = initialFolder();
    char filter[sizeof ShowFilter];
    std::memcpy(filter, ShowFilter, sizeof filter);
    if (!saveFileDialog(&w, file, filter, ShowExtension, &folder)) return false;
    rememberFolder(file);
    if (!SaveShowFile(*theShow, file)) {
        sayCouldNotSave(file);
        return false;
    }
    theShow->showFile = file;
    w.setShowTitle(file.path);
    return true;
}

void saveShow(MainWindow& w) { saveShowAs(w); }

void quickSave(MainWindow& w) {
    if (theShow == nullptr) return;
    if (FileSpecEmpty(theShow->showFile)) {
        saveShowAs(w);
        return;
    }
    const int32_t frame = currentFrame;
    SetCurrentFrame(*theShow, 0, true);
    if (!SaveShowFile(*theShow, theShow->showFile)) sayCouldNotSave(theShow->showFile);
    SetCurrentFrame(*theShow, frame, true);
}

void newShow(MainWindow& w) {
    if (theShow == nullptr || !changesKept(w)) return;
    // The timeline goes back to one row before anything is laid out.
    w.buttons[ButtonRows].state = ButtonNormal;
    w.setShowTitle(nullptr);
    theShow->Reset();
    layOutAgain(w);
    SetCurrentFrame(*theShow, 0, false);
    w.updatePictureMenu(theShow->selectedPicture);
    // The timeline and then the stage are repainted here.
    w.paint();
}

void loadShow(MainWindow& w) {
    if (theShow == nullptr || !changesKept(w)) return;
    FileSpec file = {};
    FileSpec folder = initialFolder();
    char filter[sizeof ShowFilter];
    std::memcpy(filter, ShowFilter, sizeof filter);
    if (openFileDialog(&w, file, filter, &folder)) {
        rememberFolder(file);
        std::unique_ptr<uint8_t[]> bytes;
        const int32_t size = readShowBytes(file, bytes);
        if (size < 0) {
            sayNothingChanged(file, "could not be read.");
        } else if (!isStoredShow(bytes.get(), size)) {
            sayNothingChanged(file, "is not a Quorvantile show.");
        } else {
            theShow->Reset();
            Deserialise(*theShow, bytes.get(), size, true);
            theShow->showFile = file;
            w.setShowTitle(file.path);
        }
    }
    w.updatePictureMenu(theShow->selectedPicture);
    layOutAgain(w);
    w.paint();
}
