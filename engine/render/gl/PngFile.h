#pragma once
// Writes RGBA8 pixels (rows top to bottom) as a PNG file.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

bool writePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height);
// Reads a PNG back as RGBA8 (for tests and the screenshot checks).
bool readPng(const std::string& path, std::vector<uint8_t>& rgba, int& width, int& height);

}  // namespace engine
