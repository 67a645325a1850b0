// JPEG images in memory, row by row. Data that libjpeg would patch up with a warning counts as corrupt.
#pragma once

#include <functional>
#include <span>
#include <vector>

#include "vemo/platform/types.h"

namespace vemo {

struct JpegShape {
    std::size_t width;
    std::size_t height;
    std::size_t components;  ///< 1 for gray; 3 for red, green and blue.

    std::size_t PixelCount() const noexcept { return width * height; }
};

/// Replaces `jpeg` by a baseline image. `fillRow` is asked for each row from the top.
bool EncodeJpeg(const JpegShape& shape, int quality, const std::function<void(std::size_t y, BYTE* row)>& fillRow,
                std::vector<BYTE>& jpeg);

/// `accept` sees the shape before any memory is spent on the image, and may refuse it.
bool DecodeJpeg(std::span<const BYTE> jpeg, const std::function<bool(const JpegShape&)>& accept,
                const std::function<void(std::size_t y, const BYTE* row)>& takeRow);

}  // namespace vemo
