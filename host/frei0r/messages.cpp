/*
 * Prints a line only when its text is new for its occasion, remembered in one set for the whole
 * process. The mutex covers both the set and the write, so instances on several threads cannot say
 * the same thing twice.
 */
#include "host/frei0r/messages.h"

#include <sys/stat.h>

#include <cstdio>
#include <mutex>
#include <set>

namespace {

std::mutex saidLock;

// Never destroyed: instances may still speak while the process exits.
std::set<std::string>& Said() {
    static std::set<std::string>* said = new std::set<std::string>();
    return *said;
}

}  // namespace

bool SayOnce(const std::string& text, const std::string& occasion) {
    std::lock_guard<std::mutex> hold(saidLock);
    if (!Said().insert(occasion + '\n' + text).second) return false;
    std::fprintf(stderr, "quorvantile: %s\n", text.c_str());
    std::fflush(stderr);
    return true;
}

std::string FileOccasion(const char* path) {
    struct stat status;
    if (path == nullptr || stat(path, &status) != 0) return "absent";
    // A change of size or time, or a replacement with another inode, makes a new occasion.
    return std::to_string(status.st_dev) + ':' + std::to_string(status.st_ino) + ':' +
           std::to_string(status.st_size) + ':' + std::to_string(status.st_mtim.tv_sec) + '.' +
           std::to_string(status.st_mtim.tv_nsec);
}
