/*
 * Saves and loads PNG files through stb, as four bytes per pixel with no row padding.
 */
#include "engine/render/gl/PngFile.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

namespace engine {

bool writePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height) {
    // Widening first keeps the product out of int. A 2x3 image needs 24 bytes; surplus bytes are
    // ignored.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) return false;
    return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

bool readPng(const std::string& path, std::vector<uint8_t>& rgba, int& width, int& height) {
    int channels = 0;
    // The final 4 makes stb convert the pixels to RGBA whatever the file holds.
    unsigned char* data = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (!data) return false;
    rgba.assign(data, data + static_cast<size_t>(width) * height * 4);
    stbi_image_free(data);
    return true;
}

}  // namespace engine
