#include "host/render/show_checks.h"

#include "host/render/stage_aspect.h"

#include "show/settings.h"
#include "show/stored_show.h"
#include "tools/qvtool/commands.h"

#include <cstdio>
#include <cstdlib>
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
    bool magic = (head[0] == 0x34 && head[1] == 0x12) || (head[0] == 0x12 && head[1] == 0x34);
    if (!longEnough || !magic) {
        error = path + ": is not a stored show";
        return false;
    }
    return true;
}

std::vector<std::string> ShowProblems(const std::string& path) {
    std::vector<std::string> problems;
    char* text = nullptr;
    size_t size = 0;
    std::FILE* report = open_memstream(&text, &size);
    if (!report) return problems;
    int result = CheckShowFile(path.c_str(), report);
    std::fclose(report);
    std::istringstream lines(std::string(text ? text : "", size));
    std::free(text);
    std::string line;
    while (std::getline(lines, line))
        if (line.compare(0, 9, "problem: ") == 0) problems.push_back(line.substr(9));
    if (result != 0 && problems.empty()) problems.push_back("qvtool show check finds it unsound");
    return problems;
}

std::string AspectWarning(int width, int height, int sarNum, int sarDen) {
    return StageAspectWarning(width, height, sarNum, sarDen, GetSettingInt("AspectMode", 7500));
}
