// The image decompression library: a picture read through a caller's callback and
// delivered as a DIB section of the depth asked. Formats are told apart by content.
#pragma once

#include "ce/com.h"
#include "ce/gdi.h"
#include "ce/types.h"

namespace ce {

inline constexpr HRESULT E_FAIL = HRESULT(0x80004005u);

struct IImageRender;
// Copies up to `max` bytes into `buffer`; the bytes copied, 0 at the end.
using GetImageData = DWORD (*)(char* buffer, DWORD max, LPARAM param);
using ImageProgress = BOOL (*)(IImageRender* render, BOOL complete, LPARAM param);

struct DecompressImageInfo {
    DWORD dwSize = sizeof(DecompressImageInfo);
    BYTE* pbBuffer = nullptr;
    DWORD dwBufferMax = 0;  // the most bytes one pfnGetData call is asked for
    DWORD dwBufferCurrent = 0;
    HBITMAP* phBM = nullptr;  // receives the picture
    IImageRender** ppImageRender = nullptr;
    int iBitDepth = 0;  // 0: the depth of `hdc`
    LPARAM lParam = 0;  // handed to the callbacks
    HDC hdc = 0;
    int iScale = 100;   // only 100 is offered
    int iMaxWidth = 0;  // larger pictures fail; 0: no limit of the caller's
    int iMaxHeight = 0;
    GetImageData pfnGetData = nullptr;
    ImageProgress pfnImageProgress = nullptr;
    COLORREF crTransparentOverride = 0;
};

// S_OK with *phBM a DIB section; E_FAIL (and no bitmap) for bytes that do not decode,
// a picture beyond the limits, a scale other than 100 or a missing callback.
HRESULT decompress_image_indirect(DecompressImageInfo* info);

}  // namespace ce
