// JPEG decoding through libjpeg into Cairo surfaces, with fixtures encoded by libjpeg itself.
#include "ui/gtk/widgets/jpeg_picture.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <vector>

namespace {

using tv::ui::gtk::decode_jpeg;
using tv::ui::gtk::load_jpeg;
using tv::ui::gtk::prefetch_jpeg;

// Channels are held as int so that pixel() can build one straight from bytes and EXPECT_NEAR can
// take differences without unsigned wrap-around.
struct Rgb {
    int r, g, b;
};

// Encodes a picture whose left half is one colour and right half another, at the best quality.
std::vector<unsigned char> encode(int width, int height, Rgb left, Rgb right, bool gray = false) {
    // jpeg_mem_dest has libjpeg allocate the output buffer itself; buffer and size are complete
    // only after jpeg_finish_compress, so they are copied out after it and the buffer is released
    // with std::free.
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    // A grayscale fixture takes one byte per pixel, and only the red channel of each colour is
    // used for it.
    info.input_components = gray ? 1 : 3;
    info.in_color_space = gray ? JCS_GRAYSCALE : JCS_RGB;
    // jpeg_set_defaults reads in_color_space to pick the stored colour space, so the input format
    // must be set before it is called.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    // One reusable scanline of width times components bytes; for a 32-pixel RGB row that is 96
    // bytes.
    std::vector<unsigned char> row(static_cast<std::size_t>(width * info.input_components));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Pixels with x below width / 2 take the left colour; for width 32, columns 0 to 15
            // are left and 16 to 31 are right.
            const Rgb c = x < width / 2 ? left : right;
            if (gray) {
                row[static_cast<std::size_t>(x)] = static_cast<unsigned char>(c.r);
            } else {
                row[3 * static_cast<std::size_t>(x)] = static_cast<unsigned char>(c.r);
                row[3 * static_cast<std::size_t>(x) + 1] = static_cast<unsigned char>(c.g);
                row[3 * static_cast<std::size_t>(x) + 2] = static_cast<unsigned char>(c.b);
            }
        }
        // libjpeg takes an array of row pointers, and here one row is written per call.
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<unsigned char> bytes(buffer, buffer + size);
    std::free(buffer);
    return bytes;
}

Rgb pixel(const Cairo::RefPtr<Cairo::ImageSurface> &s, int x, int y) {
    // Rows are addressed through the stride, which can be wider than 4 bytes times the width, and
    // each RGB24 pixel takes four bytes.
    const unsigned char *p = s->get_data() + y * s->get_stride() + 4 * x;
    return Rgb{p[2], p[1], p[0]}; // native-endian 0x00RRGGBB
}

// A tolerance of 6 per channel allows for the small colour loss of JPEG compression even at
// quality 100.
void expect_near(Rgb actual, Rgb expected, const char *where) {
    EXPECT_NEAR(actual.r, expected.r, 6) << where;
    EXPECT_NEAR(actual.g, expected.g, 6) << where;
    EXPECT_NEAR(actual.b, expected.b, 6) << where;
}

TEST(JpegPicture, DecodesColoursAtNaturalSize) {
    const auto surface = decode_jpeg(encode(32, 16, {255, 0, 0}, {0, 0, 255}));
    ASSERT_TRUE(surface);
    EXPECT_EQ(surface->get_width(), 32);
    EXPECT_EQ(surface->get_height(), 16);
    EXPECT_EQ(surface->get_format(), Cairo::FORMAT_RGB24);
    // Samples lie well away from the colour border at x = 16, where compression blends the two
    // halves.
    expect_near(pixel(surface, 2, 8), {255, 0, 0}, "left half");
    expect_near(pixel(surface, 29, 8), {0, 0, 255}, "right half");
}

TEST(JpegPicture, DecodesGrayscalePictures) {
    const auto surface = decode_jpeg(encode(16, 16, {40, 40, 40}, {200, 200, 200}, true));
    ASSERT_TRUE(surface);
    expect_near(pixel(surface, 1, 1), {40, 40, 40}, "dark half");
    expect_near(pixel(surface, 14, 14), {200, 200, 200}, "light half");
}

TEST(JpegPicture, UndecodableBytesGiveNoPicture) {
    const std::vector<unsigned char> good = encode(16, 16, {0, 0, 0}, {255, 255, 255});
    // Three kinds of failure: no bytes at all, a GIF signature, and a real JPEG whose first 20
    // bytes are all that is left.
    const std::vector<std::vector<unsigned char>> bad = {
        {},
        {'G', 'I', 'F', '8', '9', 'a', 0, 0},
        std::vector<unsigned char>(good.begin(), good.begin() + 20), // the header is cut short
    };
    for (const auto &bytes : bad)
        EXPECT_FALSE(decode_jpeg(bytes)) << bytes.size() << " bytes";
}

TEST(JpegPicture, LoadsFilesAndFailsQuietlyForMissingOnes) {
    // The process id in the directory name keeps test runs that happen at the same time from
    // sharing files.
    const auto dir = std::filesystem::temp_directory_path() / ("jpeg_picture_test_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::vector<unsigned char> bytes = encode(8, 8, {0, 255, 0}, {0, 255, 0});
    std::ofstream(dir / "green.jpg", std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    const auto surface = load_jpeg(dir / "green.jpg");
    ASSERT_TRUE(surface);
    expect_near(pixel(surface, 4, 4), {0, 255, 0}, "centre");
    // A missing file yields an empty pointer instead of an exception.
    EXPECT_FALSE(load_jpeg(dir / "missing.jpg"));
    std::filesystem::remove_all(dir);
}

void write_file(const std::filesystem::path &file, const std::vector<unsigned char> &bytes) {
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A prefetched picture is decoded once, when prefetched: the load takes that result (the file
// changed meanwhile is not read again), and the load after it reads the file anew.
TEST(JpegPicture, PrefetchedPictureIsDecodedOnceForTheNextLoad) {
    const auto dir = std::filesystem::temp_directory_path() / ("jpeg_prefetch_test_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const auto file = dir / "picture.jpg";
    write_file(file, encode(8, 8, {255, 0, 0}, {255, 0, 0}));
    prefetch_jpeg(file);
    prefetch_jpeg(file); // already under way: left alone
    // A prefetch of a file that does not exist must not leave a result behind that a later load
    // would pick up, which the last check below confirms.
    prefetch_jpeg(dir / "missing.jpg");
    const auto red = load_jpeg(file); // waits for the prefetch
    write_file(file, encode(8, 8, {0, 0, 255}, {0, 0, 255}));
    const auto blue = load_jpeg(file);
    // The checks come after the file was rewritten, so red showing red proves that its pixels were
    // decoded before the rewrite.
    ASSERT_TRUE(red);
    ASSERT_TRUE(blue);
    expect_near(pixel(red, 4, 4), {255, 0, 0}, "prefetched");
    expect_near(pixel(blue, 4, 4), {0, 0, 255}, "read anew");
    EXPECT_FALSE(load_jpeg(dir / "missing.jpg"));
    std::filesystem::remove_all(dir);
}

} // namespace
