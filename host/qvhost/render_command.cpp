/*
 * Renders a stored show over a clip by hosting the plug-in. RunRender checks the show, the clip,
 * the pictures and the output first, then applies the setting overrides and starts a HostedEffect.
 * renderFrames works on the calling thread between the pipeline's reader and writer, and
 * renderFrame turns a job's input into its output, in one call or one per field. The stop flag set
 * by the console handler is shared by the loop, the abort poll and the final report. Settings have
 * to be applied before the start, and restored both after it and once the plug-in is gone.
 */
#include "host/qvhost/render_command.h"

#include "host/avx/avx_host.h"
#include "host/qvhost/frame_pipeline.h"
#include "host/qvhost/plugin_loader.h"
#include "host/qvhost/plugin_settings.h"
#include "host/qvhost/show_pictures.h"
#include "host/render/stage_aspect.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// Stored shows open with their magic in either byte order.
const uint8_t kMagic[2][2] = {{0x34, 0x12}, {0x12, 0x34}};
// What an editor apply leaves in the host's project.
const size_t kInstanceDataBytes = 64000;

volatile LONG stopRequested = 0;

// Windows runs this on a thread of its own, so it only sets the flag. Returning TRUE keeps the
// process alive to finish the frames in flight; other events go on to the default handling.
BOOL WINAPI onConsoleControl(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    InterlockedExchange(&stopRequested, 1);
    return TRUE;
}

// Handed to the host library as the abort poll, so a stop can also take effect inside a
// RenderFrame call.
int32_t pollStop(void*) { return stopRequested != 0; }

int fail(const std::string& subject, const std::string& what) {
    std::fprintf(stderr, "qvhost: %s: %s\n", subject.c_str(), what.c_str());
    return 1;
}

void warn(const std::string& what) { std::fprintf(stderr, "qvhost: warning: %s\n", what.c_str()); }

bool readShow(const std::string& path, std::vector<uint8_t>& data, std::string& error) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = "cannot open the show file";
        return false;
    }
    data.clear();
    uint8_t chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) data.insert(data.end(), chunk, chunk + n);
    std::fclose(f);
    bool magic = data.size() >= 334 && ((data[0] == kMagic[0][0] && data[1] == kMagic[0][1]) ||
                                        (data[0] == kMagic[1][0] && data[1] == kMagic[1][1]));
    if (!magic) {
        error = "is not a stored show";
        return false;
    }
    // Shorter shows are padded with zeros, so a file of 20,000 bytes gains 44,000; a longer one
    // keeps its length.
    if (data.size() < kInstanceDataBytes) data.resize(kInstanceDataBytes, 0);
    return true;
}

// The plug-in loaded, started and holding one effect instance.
class HostedEffect {
public:
    // Undoes Start in reverse: the instance goes before its model, and both before the shut-down
    // and the unload, because their code is in the library. The tests cover a Start that failed
    // halfway.
    ~HostedEffect() {
        if (instance_) model_->DeleteInstance(instance_);
        DeleteModel(model_);
        if (started_) plugin_.shutDown();
        UnloadPlugin(plugin_);
    }

    // On failure, what was already made stays in the members for the destructor to clean up.
    bool Start(const std::string& path) {
        if (!LoadPlugin(path.c_str(), plugin_)) return false;
        plugin_.startUp();
        started_ = true;
        model_ = plugin_.newModel();
        if (model_ == nullptr) {
            fail(path, "avxNewModel_v1 returned no model");
            return false;
        }
        model_->Describe();
        model_->DefineFormats();
        instance_ = model_->NewInstance();
        if (instance_ == nullptr) {
            fail(path, "the model created no instance");
            return false;
        }
        format_.SetBitDepth(8);
        format_.SetFormat(avxImgFormatRGBA32);
        return true;
    }

    avxInstance_v1* Instance() { return instance_; }

    // One RenderFrame call over `input` into `output` (same size).
    bool Render(Frame& input, Frame& output, const avxHostCallFacts& facts) {
        avxImage* in = avxImage::New();
        avxImage* out = avxImage::New();
        if (!in || !out) {
            if (in) avxImage::Delete(in);
            if (out) avxImage::Delete(out);
            return false;
        }
        // The plug-in writes every row of the output.
        output.width = input.width;
        output.height = input.height;
        // Sized before SetData takes the address, since a resize may move the buffer.
        output.pixels.resize(input.pixels.size());
        for (avxImage* image : {in, out}) {
            image->SetFormat(&format_);
            image->SetSize(input.width, input.height);
        }
        in->SetData(input.pixels.data());
        out->SetData(output.pixels.data());
        avxHostSetImages(instance_, in, out);
        avxHostSetCallFacts(instance_, &facts);
        // The bounds include their last column and row: 720x480 gives 0, 0, 719, 479.
        avxBounds bounds = {0, 0, input.width - 1, input.height - 1};
        avxBool rendered = instance_->RenderFrame(&bounds);
        // The instance lets go of the images before they are deleted, so it keeps no pointers to
        // them between calls.
        avxHostSetImages(instance_, nullptr, nullptr);
        avxImage::Delete(in);
        avxImage::Delete(out);
        return rendered != 0;
    }

private:
    LoadedPlugin plugin_;
    bool started_ = false;
    avxModel_v1* model_ = nullptr;
    avxInstance_v1* instance_ = nullptr;
    avxImageFormat format_;
};

// Rows `parity`, parity + 2, ... of a frame (0: the top field).
void extractField(const Frame& frame, int32_t parity, Frame& field) {
    size_t rowBytes = static_cast<size_t>(frame.width) * 4;
    field.width = frame.width;
    // The top field gets the extra row of an odd height: 5 rows split into 3 and 2, while 480
    // split into 240 and 240.
    field.height = (frame.height + 1 - parity) / 2;
    field.pixels.resize(rowBytes * field.height);
    for (int32_t y = 0; y < field.height; ++y)
        std::copy_n(&frame.pixels[(2 * y + parity) * rowBytes], rowBytes, &field.pixels[y * rowBytes]);
}

// The reverse of extractField. The frame must already have its full size; rows of the other parity
// stay as they are.
void weaveField(const Frame& field, int32_t parity, Frame& frame) {
    size_t rowBytes = static_cast<size_t>(frame.width) * 4;
    for (int32_t y = 0; y < field.height; ++y)
        std::copy_n(&field.pixels[y * rowBytes], rowBytes, &frame.pixels[(2 * y + parity) * rowBytes]);
}

// Renders one frame of the clip as the host asks for it in this field handling.
bool renderFrame(HostedEffect& effect, const RenderOptions& options, int32_t number, int32_t total,
                 Frame& input, Frame& output) {
    avxHostCallFacts facts = {};
    facts.frameRate = options.rate;
    facts.totalFrames = total;
    facts.currentFrame = number;
    facts.topField = 1;
    if (options.fields == FieldsProgressive) {
        facts.fieldMode = 0;
        facts.field = avxFieldOne;
        return effect.Render(input, output, facts);
    }
    facts.fieldMode = 1;
    // These three modes make the same call here; what sets top and bottom apart is the FieldSwap
    // override that RunRender puts in the settings.
    if (options.fields == FieldsInterlaced || options.fields == FieldsInterlacedTop ||
        options.fields == FieldsInterlacedBottom) {
        facts.field = avxFieldBoth;
        return effect.Render(input, output, facts);
    }
    // Both fields are woven into it.
    output.width = input.width;
    output.height = input.height;
    output.pixels.resize(input.pixels.size());
    // Top first renders parity 0, then 1; the remaining mode renders 1, then 0.
    int32_t firstParity = options.fields == FieldsTopFirst ? 0 : 1;
    for (int32_t pass = 0; pass < 2; ++pass) {
        int32_t parity = pass == 0 ? firstParity : 1 - firstParity;
        Frame fieldIn, fieldOut;
        extractField(input, parity, fieldIn);
        // A frame of one row has no bottom field: (1 + 1 - 1) / 2 is 0.
        if (fieldIn.height == 0) continue;
        // The field number follows the order in time, topField the rows it covers. With the bottom
        // field first, pass 0 is field one with topField 0.
        facts.field = pass == 0 ? avxFieldOne : avxFieldTwo;
        facts.topField = parity == 0;
        if (!effect.Render(fieldIn, fieldOut, facts)) return false;
        weaveField(fieldOut, parity, output);
    }
    return true;
}


// One line when the clip's picture and the stage differ in shape.
void warnAboutAspect(const RenderOptions& options, int32_t width, int32_t height, int32_t aspectMode) {
    std::string what =
        StageAspectWarning(width, height, options.pixelAspectNum, options.pixelAspectDen, aspectMode);
    if (!what.empty()) warn(what);
}

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

// The render loop over a started effect: frames are read and written on
// their own threads while this one composes. `rendered` counts the frames written.
int renderFrames(HostedEffect& effect, const RenderOptions& options, FrameSource& source, FrameSink& sink,
                 int32_t total, int32_t last, int32_t& rendered) {
    int32_t count = last - options.first + 1;
    bool progress = false;
    // Raw input that starts later in the clip counts from there.
    const int32_t offset = options.firstNumber;
    // The pipeline counts from the first frame the source delivers. With firstNumber 100 and a
    // range of 120 to 129 it gets 20 to 29, reads past 0 to 19, and job 20 is frame 120. The
    // callback runs on the writer thread, so progress is looked at only after Finish.
    FramePipeline pipeline(source, sink, options.first - offset, last - offset, [&](int32_t number) {
        if (options.quiet) return;
        number += offset;
        std::fprintf(stderr, "\rqvhost: frame %ld, %ld of %ld", static_cast<long>(number),
                     static_cast<long>(number - options.first + 1), static_cast<long>(count));
        progress = true;
    });
    bool renderFailed = false;
    int32_t failedFrame = 0;
    while (FrameJob* job = pipeline.NextFrame()) {
        // The frame just read is dropped, while those already composed are still written by
        // Finish.
        if (stopRequested) {
            pipeline.Discard(job);
            break;
        }
        if (!renderFrame(effect, options, job->number + offset, total, job->input, job->output)) {
            pipeline.Discard(job);
            // A render that ends early because of a stop request does not count as a plug-in
            // failure.
            renderFailed = !stopRequested;
            failedFrame = job->number + offset;
            break;
        }
        // False means the writer has failed; its message is picked up below.
        if (!pipeline.Composed(job)) break;
    }
    // Waits for both threads, which makes the count and the error texts below final.
    pipeline.Finish();
    rendered = pipeline.Written();
    if (progress) std::fprintf(stderr, "\n");
    // A write error is reported ahead of the others, since it also ends the loop and leaves fewer
    // frames written.
    if (!pipeline.WriteError().empty()) return fail(options.outputName, pipeline.WriteError());
    if (renderFailed)
        return fail(options.plugin, "the plug-in failed to render frame " + std::to_string(failedFrame));
    if (!pipeline.ReadError().empty() && !stopRequested) return fail(options.inputName, pipeline.ReadError());
    // An output without frames is no video: a clip that gives none fails.
    if (!stopRequested && rendered == 0 && !options.driven) return fail(options.inputName, "the clip gave no frames");
    // The last frame is worked out from the count: starting at 10 with 5 frames written, it names
    // frame 14.
    if (!stopRequested && rendered < count && !options.driven)
        warn(options.inputName + ": the clip ended after frame " + std::to_string(options.first + rendered - 1) +
             ", before the " + std::to_string(total) + " frames it claimed");
    return 0;
}

}  // namespace

int RunRender(const RenderOptions& options) {
    std::vector<uint8_t> show;
    std::string error;
    if (!readShow(options.show, show, error)) return fail(options.show, error);

    std::unique_ptr<FrameSource> source(options.input == "-"
                                            ? NewRawSource(options.width, options.height, options.total)
                                            : NewBmpFolderSource(options.input));
    // Open has to succeed before the size and count are asked for; the pipeline later uses the
    // size to choose its number of jobs.
    if (!source->Open(error)) return fail(options.inputName, error);
    // A given total wins over the source's own count. A source that cannot tell returns -1, which
    // is refused below.
    int32_t total = options.total > 0 ? options.total : source->Count();
    if (total <= 0) return fail(options.inputName, "the clip length is unknown (--total N)");
    if (options.first >= total)
        return fail(options.inputName, "the clip has frames 0-" + std::to_string(total - 1) + ", no frame " +
                                           std::to_string(options.first));
    // A negative last means the end of the clip, and a larger one is cut to it: with 100 frames,
    // both -1 and 150 give 99.
    int32_t last = options.last < 0 || options.last >= total ? total - 1 : options.last;
    if (options.rangeGiven && options.last >= total && !options.driven)
        warn("the clip ends at frame " + std::to_string(total - 1) + ": rendering frames " +
             std::to_string(options.first) + "-" + std::to_string(last));

    // What the plug-in will start with: its settings, and the choices of this render.
    PluginSettings settings;
    settings.Load();
    // The overrides are collected before the aspect check below, so that it judges by the mode
    // this render will use.
    if (options.aspect == Aspect4x3) settings.Override("AspectMode", 7500);
    if (options.aspect == Aspect16x9) settings.Override("AspectMode", 5625);
    // Both fields in one call: FieldSwap 0 gives the bottom field the first moment.
    if (options.fields == FieldsInterlacedTop) settings.Override("FieldSwap", 1);
    if (options.fields == FieldsInterlacedBottom) settings.Override("FieldSwap", 0);
    if (!options.driven)
        warnAboutAspect(options, source->Width(), source->Height(), settings.GetInt("AspectMode", 7500));

    std::vector<std::string> missing = options.driven ? std::vector<std::string>() : MissingPictures(show);
    if (!missing.empty()) {
        std::string what = std::to_string(missing.size()) + (missing.size() == 1 ? " picture" : " pictures") +
                           " not found, drawn as placeholders: " + joined(missing);
        if (options.strict) return fail(options.show, what);
        warn(options.show + ": " + what + " (--strict refuses)");
    }

    // Tested before the sink is opened, so a refused render leaves the folder untouched. Standard
    // output has nothing to overwrite.
    if (options.output != "-" && !options.overwrite && FolderHoldsFrames(options.output))
        return fail(options.outputName, "already holds frames (--overwrite writes over them)");
    std::unique_ptr<FrameSink> sink(options.output == "-" ? NewRawSink()
                                                          : NewFolderSink(options.output, options.format));
    if (!sink->Open(error)) return fail(options.outputName, error);

    int32_t rendered = 0;
    int result = 0;
    {
        if (!settings.Apply(error)) return fail("qvhost", error);
        // The plug-in saves its settings as it shuts down, overrides and all:
        // they are put back after the effect is gone, on every way out.
        struct RestoreLast {
            PluginSettings& settings;
            ~RestoreLast() { settings.Restore(); }
        } restoreLast{settings};
        // Declared after restoreLast and therefore destroyed before it, so the shut-down has run
        // by the time the old settings go back.
        HostedEffect effect;
        bool started = effect.Start(options.plugin);
        // The plug-in has read its settings by now, so the file gets its old bytes back before the
        // long part of the work, whether the start succeeded or not.
        settings.Restore();
        if (!started) return 1;
        avxInstance_v1* instance = effect.Instance();
        // The show has to be in the instance before the first RenderFrame.
        if (!avxHostSetInstanceData(instance, show.data(), static_cast<int32_t>(show.size())))
            return fail(options.show, "the host cannot keep this show");
        // Installed only now, so Ctrl+C during the checks and the plug-in's start still ends the
        // process at once.
        SetConsoleCtrlHandler(onConsoleControl, TRUE);
        avxHostSetAbortPoll(instance, pollStop, nullptr);
        result = renderFrames(effect, options, *source, *sink, total, last, rendered);
    }
    settings.Restore();
    // A failure takes precedence over a stop request in the exit code.
    if (result != 0) return result;
    if (stopRequested) {
        if (rendered == 0)
            std::fprintf(stderr, "qvhost: stopped before the first frame\n");
        else
            std::fprintf(stderr, "qvhost: stopped: %s holds frames %ld-%ld\n", options.outputName.c_str(),
                         static_cast<long>(options.first), static_cast<long>(options.first + rendered - 1));
        // The shell convention for an interrupted program: 128 plus 2, the number of SIGINT.
        return 130;
    }
    return 0;
}
