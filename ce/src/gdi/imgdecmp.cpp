/*
 * Decodes a picture streamed through the caller's read callback into a new DIB section at full
 * size (only a scale of 100 is accepted), at the asked or the DC's bit depth and within optional
 * width and height limits. The decoder yields top-down bits with a colour table or, at 16 bits,
 * three masks; these build a BITMAPINFO for create_dib_section, and the bits are then copied into
 * the new section.
 */
#include "ce/imgdecmp.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "ce/system.h"
#include "gfx/picture/decoder.h"

namespace ce {

HRESULT decompress_image_indirect(DecompressImageInfo* info) {
    if (!info || !info->phBM || !info->pfnGetData || info->iScale != 100) return E_FAIL;
    *info->phBM = 0;
    // A depth of 0 takes the DC's own.
    const int bpp = info->iBitDepth ? info->iBitDepth : get_device_caps(info->hdc, BITSPIXEL);
    if (!gfx::is_dib_depth(bpp)) return E_FAIL;
    gfx::DecodeOptions options;
    options.output_bpp = bpp;
    options.top_down = true;
    // The caller's limits only tighten the decoder's own.
    if (info->iMaxWidth > 0) options.limits.max_width = std::min(options.limits.max_width, info->iMaxWidth);
    if (info->iMaxHeight > 0) options.limits.max_height = std::min(options.limits.max_height, info->iMaxHeight);
    const gfx::PictureReadFn read = [info](void* buffer, std::size_t bytes) -> std::size_t {
        // Each read asks for at most dwBufferMax bytes; a zero ask returns 0, and a reply claiming
        // more than asked is clamped to the ask.
        const DWORD ask = DWORD(std::min<std::size_t>(bytes, info->dwBufferMax));
        if (ask == 0) return 0;
        return std::min<DWORD>(info->pfnGetData(static_cast<char*>(buffer), ask, info->lParam), ask);
    };
    const gfx::DecodedPicture decoded = gfx::decode_picture(read, options);
    if (!decoded) return E_FAIL;
    const gfx::DibBits& dib = decoded.dib;
    // The header, then the colour table or the three masks.
    const std::size_t entries = bpp == 16 ? 3 : dib.colors.size();
    // Room for at least one entry; an 8-bit picture with 256 colours needs 40 + 1024 bytes, a
    // 16-bit one 40 + 12.
    std::vector<std::uint8_t> header(sizeof(BITMAPINFOHEADER) + 4 * std::max<std::size_t>(entries, 1));
    auto* bmi = reinterpret_cast<BITMAPINFO*>(header.data());
    bmi->bmiHeader = BITMAPINFOHEADER{};
    bmi->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi->bmiHeader.biWidth = dib.width;
    // A negative height makes the bitmap top-down, matching options.top_down.
    bmi->bmiHeader.biHeight = -dib.height;
    bmi->bmiHeader.biPlanes = 1;
    bmi->bmiHeader.biBitCount = WORD(bpp);
    bmi->bmiHeader.biCompression = bpp == 16 ? BI_BITFIELDS : BI_RGB;
    bmi->bmiHeader.biClrUsed = DWORD(dib.colors.size());
    if (bpp == 16)
        std::memcpy(header.data() + sizeof(BITMAPINFOHEADER), dib.masks.data(), 12);
    else if (!dib.colors.empty())
        std::memcpy(header.data() + sizeof(BITMAPINFOHEADER), dib.colors.data(), 4 * dib.colors.size());
    void* bits = nullptr;
    const HBITMAP bitmap = create_dib_section(info->hdc, bmi, DIB_RGB_COLORS, &bits, 0, 0);
    if (!bitmap || !bits) return E_FAIL;
    // Copies no more than the decoder produced and no more than stride*height.
    std::memcpy(bits, dib.bits.data(), std::min(dib.bits.size(), dib.stride * std::size_t(dib.height)));
    *info->phBM = bitmap;
    return S_OK;
}

}  // namespace ce
