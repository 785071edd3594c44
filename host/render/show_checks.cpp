/*
 * Checks a show file and the stage's shape ahead of a render and hands back what should be said
 * about them. The first check reads the file itself: two marker bytes and a minimum length. The
 * next starts qvtool as a child process, collects its standard output through a pipe and picks the
 * problem lines out of it. The last passes the AspectMode setting on to the shared shape
 * comparison.
 */
#include "host/render/show_checks.h"

#include "host/render/stage_aspect.h"

#include "show/settings.h"
#include "show/stored_show.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>


bool IsStoredShow(const std::string& path, std::string& error) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = path + ": cannot open the show file";
        return false;
    }
    unsigned char head[2] = {0, 0};
    size_t n = std::fread(head, 1, 2, f);
    bool longEnough = n == 2 && std::fseek(f, 0, SEEK_END) == 0 && std::ftell(f) >= StoredHeaderSize;
    std::fclose(f);
    // The bytes 34 12 and 12 34 are one 16-bit value in the two byte orders, and both are
    // accepted.
    bool magic = (head[0] == 0x34 && head[1] == 0x12) || (head[0] == 0x12 && head[1] == 0x34);
    if (!longEnough || !magic) {
        error = path + ": is not a stored show";
        return false;
    }
    return true;
}

std::vector<std::string> ShowProblems(const std::string& qvtool, const std::string& path, const std::string& settings,
                                      std::string& error) {
    std::vector<std::string> problems;
    // The settings file as the plug-in reads it: a missing one reads as empty.
    struct stat st;
    std::string from = !settings.empty() && stat(settings.c_str(), &st) == 0 ? settings : "/dev/null";
    std::vector<std::string> args = {qvtool, "show", "check", "--settings", from, path};
    std::vector<char*> argv;
    // The pointers lead into the strings of args, so args must not change until the spawn has been
    // made.
    for (std::string& a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) {
        error = std::string("cannot run qvtool show check: ") + std::strerror(errno);
        return problems;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    int spawned = posix_spawn(&pid, qvtool.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end has to go, or the read below would never see the end of
    // the output.
    close(out[1]);
    std::string text;
    char chunk[4096];
    ssize_t n;
    // Reading to the end before waiting keeps a child with much output from blocking on a full
    // pipe.
    while (spawned == 0 && (n = read(out[0], chunk, sizeof chunk)) != 0) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        text.append(chunk, static_cast<size_t>(n));
    }
    close(out[0]);
    int status = 0;
    if (spawned == 0)
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    // Exit statuses 0 and 1 are both answers; a higher one or a death by signal counts as no check
    // at all.
    if (spawned != 0 || !WIFEXITED(status) || WEXITSTATUS(status) > 1) {
        error = qvtool + ": cannot check the show" +
                (spawned != 0 ? std::string(": ") + std::strerror(spawned) : std::string());
        return problems;
    }
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
        if (line.compare(0, 9, "problem: ") == 0) problems.push_back(line.substr(9));
    if (WEXITSTATUS(status) == 1 && problems.empty()) problems.push_back("qvtool show check finds it unsound");
    return problems;
}

std::string AspectWarning(int width, int height, int sarNum, int sarDen) {
    return StageAspectWarning(width, height, sarNum, sarDen, GetSettingInt("AspectMode", 7500));
}
