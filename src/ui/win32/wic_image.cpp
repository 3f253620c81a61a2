/*
 * Decodes picture files with the Windows Imaging Component into 32-bit top-down DIB sections whose
 * pixels are premultiplied BGRA. load_picture converts the first frame of a file; load_animation
 * composes every frame on a canvas the size of the logical screen, applying each frame's offset
 * and disposal, and copies the canvas into a new DIB section per frame; load_icon turns a picture
 * into an icon or pointer. Each call creates its own imaging factory with CoCreateInstance, so COM
 * must already be initialised on the calling thread, or the factory is null and the call gives
 * nothing.
 */
#include "ui/win32/wic_image.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <propvarutil.h>
#include <wincodec.h>

namespace tv::ui::win32 {
namespace {

// Holds one COM reference.
template <typename T> class Com {
public:
    Com() = default;
    ~Com() { reset(); }
    Com(const Com &) = delete;
    Com &operator=(const Com &) = delete;
    Com(Com &&other) noexcept : p_(other.p_) { other.p_ = nullptr; }
    T *operator->() const { return p_; }
    T *get() const { return p_; }
    // Releases any reference already held before handing out the slot, so reusing one Com for a
    // second out-parameter call does not leak the first object.
    T **out() {
        reset();
        return &p_;
    }
    void reset() {
        if (p_)
            p_->Release();
        p_ = nullptr;
    }

private:
    T *p_ = nullptr;
};

// Returns an empty Com when the factory cannot be created; every caller checks get() before use.
Com<IWICImagingFactory> factory() {
    Com<IWICImagingFactory> f;
    CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                     reinterpret_cast<void **>(f.out()));
    return f;
}

// A top-down 32-bit DIB section and its pixels.
Picture make_dib(int width, int height, std::uint32_t **pixels) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height makes the DIB top-down: row 0 is the top, so pixel (x, y) sits at index y
    // * width + x, the layout load_animation relies on.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void *bits = nullptr;
    Picture picture;
    // The pixel memory belongs to the DIB section and stays valid as long as picture.bitmap holds
    // it; on failure an empty Picture comes back and *pixels is left untouched.
    picture.bitmap.reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!picture.bitmap)
        return {};
    picture.width = width;
    picture.height = height;
    *pixels = static_cast<std::uint32_t *>(bits);
    return picture;
}

Picture from_source(IWICImagingFactory *wic, IWICBitmapSource *source) {
    Com<IWICFormatConverter> converter;
    UINT width = 0, height = 0;
    // The converter yields 32bppPBGRA, so alpha is the top byte of each little-endian uint32; a
    // zero-sized image gives no picture.
    if (FAILED(wic->CreateFormatConverter(converter.out())) ||
        FAILED(converter->Initialize(source, GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone, nullptr, 0,
                                     WICBitmapPaletteTypeCustom)) ||
        FAILED(converter->GetSize(&width, &height)) || width == 0 || height == 0)
        return {};
    std::uint32_t *pixels = nullptr;
    Picture picture = make_dib(static_cast<int>(width), static_cast<int>(height), &pixels);
    // The stride is width * 4 bytes and the buffer is the whole image: a 100 by 50 image copies
    // with stride 400 into 20000 bytes.
    if (!picture ||
        FAILED(converter->CopyPixels(nullptr, width * 4, width * height * 4, reinterpret_cast<BYTE *>(pixels))))
        return {};
    return picture;
}

// Only one- and two-byte unsigned values are taken; a missing reader, a failed lookup or any other
// type gives the fallback, so results are never negative unless the fallback is.
int metadata_int(IWICMetadataQueryReader *reader, const wchar_t *name, int fallback) {
    PROPVARIANT value;
    PropVariantInit(&value);
    int result = fallback;
    if (reader && SUCCEEDED(reader->GetMetadataByName(name, &value))) {
        if (value.vt == VT_UI2)
            result = value.uiVal;
        else if (value.vt == VT_UI1)
            result = value.bVal;
    }
    PropVariantClear(&value);
    return result;
}

} // namespace

Picture load_picture(const std::filesystem::path &file) {
    Com<IWICImagingFactory> wic = factory();
    Com<IWICBitmapDecoder> decoder;
    Com<IWICBitmapFrameDecode> frame;
    if (!wic.get() ||
        FAILED(wic->CreateDecoderFromFilename(file.c_str(), nullptr, GENERIC_READ, WICDecodeMetadataCacheOnDemand,
                                              decoder.out())) ||
        FAILED(decoder->GetFrame(0, frame.out())))
        return {};
    return from_source(wic.get(), frame.get());
}

std::vector<AnimationFrame> load_animation(const std::filesystem::path &file) {
    std::vector<AnimationFrame> frames;
    Com<IWICImagingFactory> wic = factory();
    Com<IWICBitmapDecoder> decoder;
    UINT count = 0;
    if (!wic.get() ||
        FAILED(wic->CreateDecoderFromFilename(file.c_str(), nullptr, GENERIC_READ, WICDecodeMetadataCacheOnDemand,
                                              decoder.out())) ||
        FAILED(decoder->GetFrameCount(&count)) || count == 0)
        return frames;
    Com<IWICMetadataQueryReader> global;
    // The result is not checked: without a reader, global stays null and the screen size falls
    // back to 0, which is replaced by the first frame's size.
    decoder->GetMetadataQueryReader(global.out());
    int width = metadata_int(global.get(), L"/logscrdesc/Width", 0);
    int height = metadata_int(global.get(), L"/logscrdesc/Height", 0);
    // canvas holds the composed screen; before keeps it as it was before the current frame, for
    // disposal 3.
    std::vector<std::uint32_t> canvas, before;
    for (UINT i = 0; i < count; ++i) {
        Com<IWICBitmapFrameDecode> frame;
        // The first frame that cannot be read or converted ends the animation, keeping the frames
        // already composed.
        if (FAILED(decoder->GetFrame(i, frame.out())))
            break;
        Picture part = from_source(wic.get(), frame.get());
        if (!part)
            break;
        Com<IWICMetadataQueryReader> meta;
        frame->GetMetadataQueryReader(meta.out());
        const int left = metadata_int(meta.get(), L"/imgdesc/Left", 0);
        const int top = metadata_int(meta.get(), L"/imgdesc/Top", 0);
        const int disposal = metadata_int(meta.get(), L"/grctl/Disposal", 0);
        // Delays are in hundredths of a second; viewers show 0 and 1 as 100 ms.
        const int delay = metadata_int(meta.get(), L"/grctl/Delay", 10);
        if (width <= 0 || height <= 0) {
            width = part.width;
            height = part.height;
        }
        // The canvas is allocated once, on the first frame, fully transparent (all zero).
        if (canvas.empty())
            canvas.assign(static_cast<std::size_t>(width) * height, 0);
        before = canvas;
        // Frame pixels over the canvas, transparent ones leaving what is beneath.
        BITMAP bm{};
        GetObject(part.bitmap.get(), sizeof bm, &bm);
        const auto *src = static_cast<const std::uint32_t *>(bm.bmBits);
        // Offsets come from unsigned metadata, so only the right and bottom edges need clipping.
        for (int y = 0; y < part.height && top + y < height; ++y)
            for (int x = 0; x < part.width && left + x < width; ++x) {
                const std::uint32_t p = src[static_cast<std::size_t>(y) * part.width + x];
                // Any pixel with non-zero alpha replaces the canvas pixel; one with alpha 0 leaves
                // what lies beneath.
                if ((p >> 24) != 0)
                    canvas[static_cast<std::size_t>(top + y) * width + left + x] = p;
            }
        std::uint32_t *pixels = nullptr;
        // A delay of 5 becomes 50 ms; 0, 1 or a missing delay (fallback 10) all become 100 ms.
        AnimationFrame shown{make_dib(width, height, &pixels), delay <= 1 ? 100 : delay * 10};
        if (!shown.picture)
            break;
        // Each frame gets its own copy of the canvas, so disposal on later frames does not change
        // frames already pushed.
        std::memcpy(pixels, canvas.data(), canvas.size() * 4);
        frames.push_back(std::move(shown));
        // Disposal 2 clears the frame's area to the background, 3 restores what was there.
        if (disposal == 2) {
            // Clears the frame's clipped rectangle to transparent zero, as the background.
            for (int y = top; y < std::min(height, top + part.height); ++y)
                for (int x = left; x < std::min(width, left + part.width); ++x)
                    canvas[static_cast<std::size_t>(y) * width + x] = 0;
        } else if (disposal == 3) {
            // Returns the canvas to its state before this frame was drawn.
            canvas = before;
        }
    }
    return frames;
}

// CreateIconIndirect copies both bitmaps, so the mask and picture can be destroyed on return;
// fIcon FALSE makes a pointer, the only kind that uses the hot spot.
HICON load_icon(const std::filesystem::path &file, bool pointer, int hot_x, int hot_y) {
    Picture picture = load_picture(file);
    if (!picture)
        return nullptr;
    Bitmap mask(CreateBitmap(picture.width, picture.height, 1, 1, nullptr));
    ICONINFO info{};
    info.fIcon = pointer ? FALSE : TRUE;
    info.xHotspot = static_cast<DWORD>(hot_x);
    info.yHotspot = static_cast<DWORD>(hot_y);
    info.hbmMask = mask.get();
    info.hbmColor = picture.bitmap.get();
    return CreateIconIndirect(&info);
}

} // namespace tv::ui::win32
