// The picture dialogs' filter: PNG among all graphics files and on its own,
// JPEG only with its library, in the bar-separated form the open dialog takes.
#include "editor/main/picture_file_filter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// The (name, pattern) pairs of a filter text; the text must end with a bar.
std::vector<std::pair<std::string, std::string>> pairsOf(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t bar; (bar = text.find('|', start)) != std::string::npos; start = bar + 1)
        parts.push_back(text.substr(start, bar - start));
    std::vector<std::pair<std::string, std::string>> pairs;
    for (size_t i = 0; i + 1 < parts.size(); i += 2) pairs.push_back({parts[i], parts[i + 1]});
    return pairs;
}

TEST(PictureFileFilter, PngAmongAllGraphicsFilesAndOnItsOwn) {
    const struct {
        bool jpeg;
        std::vector<std::pair<std::string, std::string>> pairs;
    } cases[] = {
        {false,
         {{"All Graphics Files", "*.bmp;*.tga;*.tif;*.psd;*.png"},
          {"BMP Files (*.bmp)", "*.bmp"},
          {"Targa Files (*.tga)", "*.tga"},
          {"TIFF Files (*.tif)", "*.tif"},
          {"Photoshop Files (*.psd)", "*.psd"},
          {"PNG Files (*.png)", "*.png"},
          {"All Files (*.*)", "*.*"}}},
        {true,
         {{"All Graphics Files", "*.bmp;*.tga;*.tif;*.psd;*.png;*.jpg"},
          {"BMP Files (*.bmp)", "*.bmp"},
          {"Targa Files (*.tga)", "*.tga"},
          {"TIFF Files (*.tif)", "*.tif"},
          {"Photoshop Files (*.psd)", "*.psd"},
          {"PNG Files (*.png)", "*.png"},
          {"Jpeg Files (*.jpg)", "*.jpg"},
          {"All Files (*.*)", "*.*"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.jpeg ? "with JPEG" : "without JPEG");
        PictureFileFilter filter(c.jpeg);
        const std::string text = filter.text;
        ASSERT_LT(text.size(), sizeof filter.text - 1) << "the text must not be cut";
        EXPECT_EQ(text.back(), '|');
        EXPECT_EQ(pairsOf(text), c.pairs);
    }
}

}  // namespace
