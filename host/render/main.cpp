// qvrender: a stored show rendered over a clip, on the FFmpeg libraries:
// decoded, composed by the portable core (or the plug-in under Wine) and
// encoded in one program, with the clip's timestamps and other streams.
#include "host/render/av_error.h"
#include "host/render/clip_reader.h"
#include "host/render/core_composer.h"
#include "host/render/lane_plan.h"
#include "host/render/output_place.h"
#include "host/render/plugin_bridge.h"
#include "host/render/progress_report.h"
#include "host/render/render_job.h"
#include "host/render/render_options.h"
#include "host/render/show_checks.h"
#include "host/render/stop_signal.h"
#include "host/render/video_writer.h"
#include "platform/platform.h"
#include "show/frame_renderer.h"
#include "show/settings.h"

extern "C" {
#include <libavutil/parseutils.h>
}

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

// An empty `what` prints nothing but still gives the failing status, for an error already told
// elsewhere.
int fail(const std::string& what) {
    if (!what.empty()) std::fprintf(stderr, "qvrender: %s\n", what.c_str());
    return 1;
}

void warn(const std::string& what) { std::fprintf(stderr, "qvrender: warning: %s\n", what.c_str()); }

bool isFile(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A program of the same build, in the same folder.
std::string besideThisProgram(const char* name) {
    char self[4096];
    // readlink writes no terminating zero, so the string is built from the length it returns. When
    // it fails the path stays empty and the name is looked for in the current folder.
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string path = n > 0 ? std::string(self, static_cast<size_t>(n)) : std::string();
    size_t slash = path.find_last_of('/');
    return (slash == std::string::npos ? std::string(".") : path.substr(0, slash)) + "/" + name;
}

// The build tree's own places, for a program run from it.
void defaultPaths(RenderOptions& o) {
    std::string root = QV_SOURCE_DIR;
    // Only what the options left empty is filled in, so a path given by the user stays.
    if (o.qvhostExe.empty()) o.qvhostExe = root + "/build/win32/bin/qvhost.exe";
    if (o.wineRun.empty()) o.wineRun = root + "/cmake/wine-run";
    if (o.settings.empty()) o.settings = root + "/build/win32/wineprefix/drive_c/users/Public/Quorvantile.ini";
}

// The clip's own field order decides the defaults.
Fields resolveFields(Fields asked, AVFieldOrder order) {
    // Only these two orders decide anything. With any other, Clip becomes Progressive, and
    // Interlaced stays undecided, which interlacing() then counts as top field first.
    bool top = order == AV_FIELD_TT, bottom = order == AV_FIELD_BB;
    if (asked == Fields::Clip) return top ? Fields::TopFirst : bottom ? Fields::BottomFirst : Fields::Progressive;
    if (asked == Fields::Interlaced) return top ? Fields::InterlacedTop : bottom ? Fields::InterlacedBottom : asked;
    return asked;
}

// 1 top field first, 2 bottom first, 0 progressive.
int interlacing(Fields fields) {
    switch (fields) {
    case Fields::TopFirst:
    case Fields::InterlacedTop:
    case Fields::Interlaced: return 1;
    case Fields::BottomFirst:
    case Fields::InterlacedBottom: return 2;
    default: return 0;
    }
}

std::string range(int64_t first, int64_t last) { return std::to_string(first) + "-" + std::to_string(last); }

// The order matters: the clip must be open before the field order is known, the field order goes
// into the settings, and the settings must be loaded before the show check and the thread count
// use them. Output is prepared only after these checks, so a refusal up to there leaves nothing to
// remove.
int render(RenderOptions& o) {
    defaultPaths(o);
    if (!o.plugin.empty() && !isFile(o.plugin)) return fail(o.plugin + ": no such plug-in file");
    if (!o.plugin.empty() && !isFile(o.qvhostExe)) return fail(o.qvhostExe + ": is missing: run scripts/build");
    std::string error;
    if (!IsStoredShow(o.show, error)) return fail(error);

    ClipReader reader;
    if (!reader.Open(o, error)) return fail(error);
    const ClipInfo& clip = reader.Info();
    Fields fields = resolveFields(o.fields, clip.fieldOrder);

    // The settings as the plug-in will start with them; the show check reads them too.
    if (!LoadRenderSettings(o.settings, o.aspectMode, fields, error)) return fail(error);
    std::vector<std::string> problems = ShowProblems(besideThisProgram("qvtool"), o.show, o.settings, error);
    // An error means the check itself failed and ends the render in any case; problems found in
    // the show end it only under --strict.
    if (!error.empty()) return fail(error);
    if (!problems.empty()) {
        std::string what = o.show + ": " + std::to_string(problems.size()) +
                           (problems.size() == 1 ? " problem" : " problems") + " (qvtool show check): ";
        for (size_t i = 0; i < problems.size(); ++i) what += (i ? "; " : "") + problems[i];
        if (o.strict) return fail(what);
        warn(what + " (--strict refuses)");
    }
    std::string aspect = AspectWarning(clip.width, clip.height, clip.pixelAspect.num, clip.pixelAspect.den);
    if (!aspect.empty()) warn(aspect);
    // Frame numbers count from 0 and `last` is included: for a clip of 100 frames and a request
    // for 50-120, this warns that 50-99 are rendered.
    if (o.framesGiven && clip.totalExact && o.last >= clip.total)
        warn("the clip ends at frame " + std::to_string(clip.total - 1) + ": rendering frames " +
             range(o.first, clip.total - 1));

    // Declared before the writer, so destroyed after it: on an early return the writer goes first,
    // then the place removes the hidden output.
    OutputPlace place;
    if (!place.Prepare(o, error)) return fail(error);
    // The plug-in composes in its own process, a frame at a time.
    const LanePlan plan =
        o.plugin.empty() ? PlanLanes(PlatformUsableCores(), GetSettingInt(RenderThreadsKey, 0)) : LanePlan();
    VideoWriter writer(plan.lanes);
    int64_t firstNumber = o.first;
    if (!writer.Open(o, clip, place, interlacing(fields), firstNumber, error)) return fail(error);

    // The composer or the plug-in is told the clip's own rate unless the options give another.
    AVRational told = clip.frameRate;
    if (!o.rate.empty()) av_parse_video_rate(&told, o.rate.c_str());
    std::unique_ptr<CoreComposer> core;
    std::unique_ptr<PluginBridge> plugin;
    if (o.plugin.empty()) {
        core.reset(new CoreComposer());
        if (!core->Start(o.show, fields, av_q2d(told), plan.lanes, plan.threads, error)) return fail(error);
    } else {
        plugin.reset(new PluginBridge());
        int64_t total = clip.total;
        if (!plugin->Start(o, fields, clip.width, clip.height, av_q2d(told), firstNumber, total,
                           clip.pixelAspect.num, clip.pixelAspect.den, error))
            return fail(error);
    }
    // -1 stands for an unknown length. With 100 frames in the clip, first 10 and last 19 give 20 -
    // 10 = 10; no last frame, or one past the end, gives 100 - 10 = 90.
    int64_t count = -1;
    if (clip.total > 0) count = (o.last >= 0 && o.last < clip.total ? o.last + 1 : clip.total) - o.first;
    ProgressReport progress;
    if (!progress.Start(!o.quiet, o.progress, count, error)) return fail(error);
    progress.CountDecodedBy(reader.Decoded());

    // One of `core` and `plugin` is set and the other null, which tells the job who composes.
    JobOutcome outcome = RunRenderJob(reader, core.get(), plugin.get(), writer, progress);
    int hostStatus = plugin ? plugin->Finish() : 0;
    // 130 is the status shells give a program ended by Ctrl+C: 128 plus signal number 2.
    auto stoppedAtOnce = [&] {
        place.Discard();
        std::fprintf(stderr, "qvrender: stopped at once: nothing kept\n");
        return 130;
    };
    if (outcome.aborted) return stoppedAtOnce();

    // An error fails the render even when it was also stopped, while a failing status from the
    // host process alone does not count after a stop.
    if (!outcome.error.empty() || (hostStatus != 0 && !outcome.stopped)) {
        progress.End(outcome.frames, outcome.last, writer.WrittenSeconds());
        place.Discard();
        // qvhost.exe said why itself.
        return fail(hostStatus != 0 ? std::string() : outcome.error);
    }
    // The writer has to finish before the output is renamed, for a partial render as well as a
    // whole one.
    bool finished = writer.Finish(error);
    progress.End(outcome.frames, outcome.last, writer.WrittenSeconds());
    // Asked again because an abort may have come while the writer was finishing; tested before
    // `finished`, so that it is told as a stop and not as a failed write.
    if (AbortRequested()) return stoppedAtOnce();
    if (!finished) {
        place.Discard();
        return fail(error);
    }
    // A stop keeps the frames under a partial name and leaves the target as it was; the status is
    // 130 whether or not the keeping worked.
    if (outcome.stopped) {
        if (outcome.frames == 0) {
            place.Discard();
            std::fprintf(stderr, "qvrender: stopped before the first frame: nothing written\n");
            return 130;
        }
        std::string kept;
        if (!place.KeepPartial(kept, error)) {
            fail(error);
            return 130;
        }
        std::fprintf(stderr, "qvrender: stopped: %s holds frames %s (%s is not written)\n", kept.c_str(),
                     range(outcome.first, outcome.last).c_str(), o.outputName.c_str());
        return 130;
    }
    if (outcome.frames == 0) {
        place.Discard();
        return fail(o.inputName + ": the clip gave no frames");
    }
    // For an end found only by reading: asked up to frame 200 of a clip without an exact total,
    // the job stopped at 149. The last condition leaves out the case already warned about before
    // the render.
    if (o.framesGiven && o.last > outcome.last && !(clip.totalExact && o.last >= clip.total))
        warn("the clip ends at frame " + std::to_string(outcome.last) + ": rendered frames " +
             range(outcome.first, outcome.last));
    // Only for a render meant to run to the clip's end: 100 frames claimed and 97 as the last one
    // give 98 < 100, so it warns. With an end or a duration given, stopping short of the total is
    // expected.
    if (clip.totalExact && o.last < 0 && outcome.last + 1 < clip.total && o.end.empty() && o.duration.empty())
        warn(o.inputName + ": the clip ended after frame " + std::to_string(outcome.last) + ", before the " +
             std::to_string(clip.total) + " frames it claimed");
    // Until this call the target's name is untouched; a failed commit fails the whole render.
    if (!place.Commit(error)) return fail(error);
    return 0;
}

}  // namespace

// Exit status: 0 for a finished render or the help text, 1 for a failure, 2 for options that
// cannot be read, 130 for a stop.
int main(int argc, char** argv) {
    // First of all: a Ctrl+C from the very start is a stop, never lost.
    InstallStopSignals();
    RenderOptions options;
    std::string error;
    if (!ParseRenderOptions(argc - 1, argv + 1, options, error)) {
        std::fprintf(stderr, "qvrender: %s (see qvrender --help)\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(RenderUsage, stdout);
        return 0;
    }
    CaptureLibraryLog(false);
    return render(options);
}
