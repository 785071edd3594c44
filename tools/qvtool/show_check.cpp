// qvtool show check: reads a show file's bytes as the plug-in does and says
// what it would lose or misread. Problems make the exit code 1; warnings
// (unusual but harmless things) do not.
#include "tools/qvtool/commands.h"
#include "tools/qvtool/printable_text.h"
#include "tools/qvtool/show_check.h"
#include "tools/qvtool/show_json.h"
#include "tools/qvtool/show_loading.h"

#include "base/byte_order.h"
#include "base/file_stream.h"
#include "imaging/alternative_folder.h"
#include "imaging/picture_messages.h"
#include "imaging/raster.h"
#include "show/settings.h"
#include "show/stored_show.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Collects what the checks find as lines in the caller's list, which has to outlive it. Only
// problems are counted, and that count alone decides whether the show is sound.
class Report {
public:
    explicit Report(std::vector<ShowCheckLine>& lines) : lines_(lines) {}
    void problem(const char* format, ...) {
        va_list args;
        va_start(args, format);
        line("problem", format, args);
        va_end(args);
        ++problems;
    }
    void warning(const char* format, ...) {
        va_list args;
        va_start(args, format);
        line("warning", format, args);
        va_end(args);
    }
    int problems = 0;

private:
    void line(const char* kind, const char* format, va_list args) {
        // Longer messages are cut to fit. Escaping makes names grow up to four times, so 255 bytes
        // past ASCII take 1020 characters.
        char text[1200];
        std::vsnprintf(text, sizeof text, format, args);
        lines_.push_back(ShowCheckLine{kind, text});
    }
    std::vector<ShowCheckLine>& lines_;
};

// In a stored FileSpec the path starts at byte 6 and has 256 bytes.
bool hasNul(const uint8_t* fileRef) { return std::memchr(fileRef + 6, 0, 256) != nullptr; }

// Opens the picture where the plug-in looks (its own path, then the
// alternative folder) and reads it whole, as a render does.
void checkPicture(Report& report, const FileSpec& file, const char* what) {
    FileSpec folder = {};
    GetSetting("AltImageFolder", "", folder.path, sizeof folder.path);
    const std::string name = PrintableText(file.path, sizeof file.path);
    FileSpec alternative;
    FileStream stream;
    // The alternative is worked out only when the picture's own path does not open. Afterwards
    // `stream` holds whichever file opened, which is why the message about an unreadable picture
    // takes its name from the stream.
    if (!stream.Open(file, FileRead) &&
        !(AlternativePictureSpec(file, folder, alternative) && stream.Open(alternative, FileRead))) {
        // The folder is named only when one is set, since otherwise no second place was searched.
        if (FileSpecEmpty(folder))
            report.problem("%s: %s is missing; a render draws the placeholder", what, name.c_str());
        else
            report.problem("%s: %s is missing, also from the alternative folder %s; a render draws the placeholder",
                           what, name.c_str(), PrintableText(folder.path, sizeof folder.path).c_str());
        return;
    }
    Raster picture;
    const PictureReadResult code = picture.ReadStream(stream);
    if (code == PictureRead) return;
    char message[128];
    int32_t number;
    PictureResultMessage(code, message, sizeof message, number);
    report.problem("%s: %s cannot be read (%s); a render draws the placeholder", what,
                   PrintableText(stream.Spec().path, sizeof stream.Spec().path).c_str(), message);
}

// Checks that a stored path has an end and, with `mustOpen`, that its picture can be read.
// Background, sound track and records past the last picture are passed without it, so a missing
// file there is not reported.
void checkFileSpec(Report& report, const uint8_t* fileRef, const char* what, bool mustOpen) {
    // Comes first because the later steps treat the path as text ending in a NUL.
    if (!hasNul(fileRef)) {
        report.problem("%s: the path fills all 256 bytes without an end; it is cut to 255", what);
        return;
    }
    FileSpec file;
    std::memcpy(&file, fileRef, sizeof file);
    if (!mustOpen) return;
    if (FileSpecEmpty(file)) {
        report.problem("%s: no path; a render draws the placeholder", what);
        return;
    }
    checkPicture(report, file, what);
}

// Checks one stored key: its reals by way of the KeyFrameMembers table, then its time against the
// key before. `previousTime` carries that time from call to call, so the keys must be given in
// order.
void checkKey(Report& report, int32_t record, int32_t index, const uint8_t* key, bool reversed,
              int32_t& previousTime) {
    for (const KeyFrameMember& m : KeyFrameMembers) {
        if (m.kind != KeyFrameMember::Real) continue;
        // The four bytes are put in order as an integer and then copied bit for bit: 0x3F800000
        // becomes 1.0, where a conversion would give 1065353216.
        uint32_t bits = ReadUnsigned(key + m.offset, 4, reversed);
        float value;
        std::memcpy(&value, &bits, sizeof value);
        if (!std::isfinite(value))
            report.problem("picture %ld key %ld: %s is not a finite number", static_cast<long>(record),
                           static_cast<long>(index), m.name);
        else if (m.offset == offsetof(KeyFrame, easeCode) && !IsEaseCode(value))
            report.problem("picture %ld key %ld: easeCode %.9g is no ease", static_cast<long>(record),
                           static_cast<long>(index), static_cast<double>(value));
    }
    int32_t time = ReadInt(key + 48, 4, reversed);
    if (time < 0)
        report.problem("picture %ld key %ld: time %ld is before the start", static_cast<long>(record),
                       static_cast<long>(index), static_cast<long>(time));
    if (index == 0 && time != 0)
        report.warning("picture %ld: its first key is at time %ld, not 0", static_cast<long>(record),
                       static_cast<long>(time));
    // Equal times pass: 0, 10, 10 is fine, while 0, 10, 5 is a problem.
    if (index > 0 && time < previousTime)
        report.problem("picture %ld key %ld: time %ld comes before the previous key's %ld",
                       static_cast<long>(record), static_cast<long>(index), static_cast<long>(time),
                       static_cast<long>(previousTime));
    // Kept even when the time was wrong, so each key is measured against its direct neighbour: 0,
    // 50, 10, 20 gives one problem, not two.
    previousTime = time;
}

// Walks the records as Deserialise does; returns the pictures read.
int32_t checkRecords(Report& report, const std::vector<uint8_t>& bytes, int32_t length, bool reversed) {
    // Two limits are at work: `length`, what the show claims, drives the loop, and `end`, the
    // smaller of claim and real size, bounds what may be read. A show cut short is thus reported
    // and not taken for one that ends early.
    int32_t size = static_cast<int32_t>(bytes.size());
    int32_t end = length < size ? length : size;
    int32_t p = StoredHeaderSize;
    int32_t pictures = 0;
    for (int32_t i = 0; i < SlotCount && length - p > 326; ++i) {
        if (end - p < StoredRecordHeadSize) {
            report.problem("record %ld: cut off after %ld of its 298 head bytes", static_cast<long>(i),
                           static_cast<long>(end - p));
            return pictures;
        }
        const uint8_t* record = &bytes[p];
        int32_t n = ReadInt(record + RecordKeyCountOffset, 4, reversed);
        char what[32];
        std::snprintf(what, sizeof what, "picture %ld file", static_cast<long>(i));
        if (n == 0) {
            report.warning("record %ld: key count 0, read as the sound track; reading stops", static_cast<long>(i));
            return pictures;
        }
        if (n < 0) {
            report.problem("record %ld: key count %ld; reading stops", static_cast<long>(i), static_cast<long>(n));
            return pictures;
        }
        // Such a record is still walked, so that `p` reaches whatever follows it, but its picture
        // is neither opened nor counted.
        if (i >= MaxPictures)
            report.problem("record %ld: more than 30 pictures; the record is passed over", static_cast<long>(i));
        checkFileSpec(report, record, what, i < MaxPictures);
        int32_t brush = ReadInt(record + RecordBrushOffset, 4, reversed);
        if (BrushName(brush) == nullptr)
            report.problem("picture %ld: brush %ld is no brush", static_cast<long>(i), static_cast<long>(brush));
        if (n > MaxKeys)
            report.problem("picture %ld: %ld keys; only the first 128 are read", static_cast<long>(i),
                           static_cast<long>(n));
        // Whole keys only; the division drops a partial one. The head test above keeps this from
        // going negative.
        int32_t present = (end - p - StoredRecordHeadSize) / StoredKeySize;
        if (n > present)
            report.problem("picture %ld: %ld keys claimed, %ld present; reading stops after them",
                           static_cast<long>(i), static_cast<long>(n), static_cast<long>(present));
        int32_t readable = n < present ? n : present;
        // Starts afresh for each picture, as times run within one picture only.
        int32_t previousTime = 0;
        for (int32_t k = 0; k < readable && k < MaxKeys; ++k)
            checkKey(report, i, k, record + StoredRecordHeadSize + StoredKeySize * k, reversed, previousTime);
        // A picture counts once at least one of its keys can be read.
        if (i < MaxPictures && readable > 0) ++pictures;
        // Leaving here also protects the step below: past this line n is at most `present`, so the
        // product cannot overflow and `p` stays within the bytes.
        if (n > present) return pictures;
        // Steps over all n keys, including those past MaxKeys that were not looked at.
        p += StoredRecordHeadSize + StoredKeySize * n;
    }
    // What the claimed length leaves between the last record and the tail. For an empty show that
    // is 338 - 4 - 334 = 0.
    int32_t rest = length - StoredLengthTail - p;
    // A sound track is known by its exact size and by a zero right after its FileSpec. Zero reads
    // the same in either byte order, so `reversed` is not needed.
    bool soundTrack = rest == StoredSoundTrackSize && end - p >= StoredSoundTrackSize &&
                      ReadUnsigned(&bytes[p] + sizeof(FileSpec), 4, false) == 0;
    if (soundTrack)
        checkFileSpec(report, &bytes[p], "sound track", false);
    else if (rest > 0)
        report.problem("%ld bytes after the last record that is read are no record", static_cast<long>(rest));
    return pictures;
}

}  // namespace

// Appends what it finds to `lines` and returns true when there is no problem, warnings or not.
// Size and magic come first, because every later step reads at fixed places in the header and
// needs the byte order. The bytes are copied since an overlong file is shortened before the walk.
bool CheckShowBytes(const std::vector<uint8_t>& fileBytes, std::vector<ShowCheckLine>& lines) {
    std::vector<uint8_t> bytes = fileBytes;
    Report report(lines);
    int32_t size = static_cast<int32_t>(bytes.size());
    if (size > MaxStoredShowLength)
        report.warning("the file is longer than any stored show; only %ld bytes are read",
                       static_cast<long>(MaxStoredShowLength));
    // Always read in the normal order, as the value itself tells which order the rest is in. The 0
    // for tiny files is never judged; the size test below catches them first.
    uint32_t magic = size >= 2 ? ReadUnsigned(bytes.data(), 2, false) : 0;
    if (size < StoredHeaderSize) {
        report.problem("%ld bytes, shorter than the 334-byte header; the show is refused", static_cast<long>(size));
    } else if (magic != StoredMagic && magic != StoredMagicReversed) {
        report.problem("magic 0x%04lx is neither 0x1234 nor 0x3412; the show is refused",
                       static_cast<unsigned long>(magic));
    } else {
        bool reversed = magic == StoredMagicReversed;
        if (reversed) report.warning("stored in the reversed byte order");
        // `size` is cut along with the bytes, so the length field is compared with what is
        // actually read.
        if (size > MaxStoredShowLength) bytes.resize(MaxStoredShowLength), size = MaxStoredShowLength;
        int32_t length = ReadInt(&bytes[StoredLengthOffset], 4, reversed);
        if (length < StoredHeaderSize + StoredLengthTail)
            report.problem("the length field says %ld, less than an empty show's 338", static_cast<long>(length));
        else if (length > size)
            report.problem("the length field says %ld bytes, the file holds %ld", static_cast<long>(length),
                           static_cast<long>(size));
        else if (length < size)
            report.warning("%ld bytes after the length the show claims", static_cast<long>(size - length));
        // One warning stands for the whole range, so the first byte that is not zero ends the
        // search.
        for (int32_t i = 272; i < StoredHeaderSize; ++i)
            if (bytes[i] != 0) {
                report.warning("the header's spare bytes 272..333 are not all zero");
                break;
            }
        checkFileSpec(report, &bytes[StoredBackgroundOffset], "background file", false);
        // A negative length goes in as 0, which keeps the subtractions from overflowing. The walk
        // then finds no record and no leftover bytes, and only the length problem is reported.
        int32_t pictures = checkRecords(report, bytes, length < 0 ? 0 : length, reversed);
        // The empty kind marks the verdict, which CheckShowFile prints without a prefix.
        if (report.problems == 0)
            lines.push_back(ShowCheckLine{"", "sound, pictures: " + std::to_string(pictures)});
    }
    return report.problems == 0;
}

// Prints each finding to `out` and gives the exit code: 0 for a sound show, even one with
// warnings, and 1 for a problem or a file that cannot be read.
int CheckShowFile(const char* path, std::FILE* out) {
    std::vector<uint8_t> bytes;
    if (!ReadShowBytes(path, bytes)) return 1;
    std::vector<ShowCheckLine> lines;
    bool sound = CheckShowBytes(bytes, lines);
    for (const ShowCheckLine& line : lines)
        std::fprintf(out, "%s%s%s\n", line.kind, *line.kind ? ": " : "", line.text.c_str());
    return sound ? 0 : 1;
}
