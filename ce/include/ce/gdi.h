// Drawing on the emulated device as the suite calls it: device contexts over
// windows, the screen and memory bitmaps; GDI objects (bitmaps, DIB sections,
// pens, brushes, fonts, regions); raster operations, shapes, clipping and text.
//
// Windows draw straight onto the screen, clipped to the part of them that is
// visible (children and windows above them excluded). Pixels are 32-bit inside;
// colours are COLORREF (0x00BBGGRR). GDI handles are device-wide 32-bit values
// that are never reused: a stale one fails cleanly. Objects belong to the process
// that made them and go away with it; stock objects belong to nobody.
//
// Every function must be called from an emulated thread, except where said.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "ce/system.h"
#include "ce/window.h"

namespace ce {

using COLORREF = DWORD;
using HGDIOBJ = std::uint32_t;
using HBITMAP = std::uint32_t;
using HPEN = std::uint32_t;
using HFONT = std::uint32_t;
using HRGN = std::uint32_t;

constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) { return COLORREF(r) | (COLORREF(g) << 8) | (COLORREF(b) << 16); }
constexpr BYTE GetRValue(COLORREF c) { return BYTE(c); }
constexpr BYTE GetGValue(COLORREF c) { return BYTE(c >> 8); }
constexpr BYTE GetBValue(COLORREF c) { return BYTE(c >> 16); }
inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFFu;

// ---- structures (field names as the platform's)
struct BITMAP {
    LONG bmType = 0;
    LONG bmWidth = 0;
    LONG bmHeight = 0;
    LONG bmWidthBytes = 0;
    WORD bmPlanes = 1;
    WORD bmBitsPixel = 0;
    void* bmBits = nullptr;  // DIB sections only
};

struct BITMAPINFOHEADER {
    DWORD biSize = sizeof(BITMAPINFOHEADER);
    LONG biWidth = 0;
    LONG biHeight = 0;  // negative: top-down rows
    WORD biPlanes = 1;
    WORD biBitCount = 0;
    DWORD biCompression = 0;
    DWORD biSizeImage = 0;
    LONG biXPelsPerMeter = 0;
    LONG biYPelsPerMeter = 0;
    DWORD biClrUsed = 0;
    DWORD biClrImportant = 0;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

struct RGBQUAD {
    BYTE rgbBlue = 0;
    BYTE rgbGreen = 0;
    BYTE rgbRed = 0;
    BYTE rgbReserved = 0;
};

// The header is followed by the colour table (or, for BI_BITFIELDS, three DWORD
// masks); callers allocate room for as many entries as they give.
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

inline constexpr DWORD BI_RGB = 0;
inline constexpr DWORD BI_BITFIELDS = 3;
inline constexpr UINT DIB_RGB_COLORS = 0;

struct PAINTSTRUCT {
    HDC hdc = 0;
    BOOL fErase = FALSE;  // the window did not erase its background on WM_ERASEBKGND
    RECT rcPaint;         // bounds of the update region, client coordinates
    BOOL fRestore = FALSE;
    BOOL fIncUpdate = FALSE;
    BYTE rgbReserved[32] = {};
};

struct LOGFONT {
    LONG lfHeight = 0;
    LONG lfWidth = 0;
    LONG lfEscapement = 0;
    LONG lfOrientation = 0;
    LONG lfWeight = 0;  // 0: regular
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = 0;
    BYTE lfOutPrecision = 0;
    BYTE lfClipPrecision = 0;
    BYTE lfQuality = 0;
    BYTE lfPitchAndFamily = 0;
    char16_t lfFaceName[32] = {};
};

struct TEXTMETRIC {
    LONG tmHeight = 0;
    LONG tmAscent = 0;
    LONG tmDescent = 0;
    LONG tmInternalLeading = 0;
    LONG tmExternalLeading = 0;
    LONG tmAveCharWidth = 0;
    LONG tmMaxCharWidth = 0;
    LONG tmWeight = 0;
    LONG tmOverhang = 0;
    LONG tmDigitizedAspectX = 96;
    LONG tmDigitizedAspectY = 96;
    char16_t tmFirstChar = 0x20;
    char16_t tmLastChar = 0xFFFC;
    char16_t tmDefaultChar = 0x1F;
    char16_t tmBreakChar = 0x20;
    BYTE tmItalic = 0;
    BYTE tmUnderlined = 0;
    BYTE tmStruckOut = 0;
    BYTE tmPitchAndFamily = 0;  // TMPF_FIXED_PITCH set for proportional faces, as the platform does
    BYTE tmCharSet = 0;
};
inline constexpr BYTE TMPF_FIXED_PITCH = 0x01;

// ---- system colours: the device's one look, shared by dialogs, controls and the
// platform's own programs. A brush of COLOR_* + 1 paints that colour too.
inline constexpr int COLOR_SCROLLBAR = 0;
inline constexpr int COLOR_BACKGROUND = 1;
inline constexpr int COLOR_ACTIVECAPTION = 2;
inline constexpr int COLOR_INACTIVECAPTION = 3;
inline constexpr int COLOR_MENU = 4;
inline constexpr int COLOR_WINDOW = 5;
inline constexpr int COLOR_WINDOWFRAME = 6;
inline constexpr int COLOR_MENUTEXT = 7;
inline constexpr int COLOR_WINDOWTEXT = 8;
inline constexpr int COLOR_CAPTIONTEXT = 9;
inline constexpr int COLOR_ACTIVEBORDER = 10;
inline constexpr int COLOR_INACTIVEBORDER = 11;
inline constexpr int COLOR_APPWORKSPACE = 12;
inline constexpr int COLOR_HIGHLIGHT = 13;
inline constexpr int COLOR_HIGHLIGHTTEXT = 14;
inline constexpr int COLOR_BTNFACE = 15;
inline constexpr int COLOR_BTNSHADOW = 16;
inline constexpr int COLOR_GRAYTEXT = 17;
inline constexpr int COLOR_BTNTEXT = 18;
inline constexpr int COLOR_INACTIVECAPTIONTEXT = 19;
inline constexpr int COLOR_BTNHIGHLIGHT = 20;
inline constexpr int COLOR_3DDKSHADOW = 21;
inline constexpr int COLOR_3DLIGHT = 22;
inline constexpr int COLOR_INFOTEXT = 23;
inline constexpr int COLOR_INFOBK = 24;
inline constexpr int COLOR_STATIC = 25;
inline constexpr int COLOR_STATICTEXT = 26;
// 0 for an index out of range.
COLORREF get_sys_color(int index);
// A device-wide brush of that colour (never deleted); 0 for an index out of range.
HBRUSH get_sys_color_brush(int index);

// ---- stock objects
inline constexpr int WHITE_BRUSH = 0;
inline constexpr int LTGRAY_BRUSH = 1;
inline constexpr int GRAY_BRUSH = 2;
inline constexpr int DKGRAY_BRUSH = 3;
inline constexpr int BLACK_BRUSH = 4;
inline constexpr int NULL_BRUSH = 5;
inline constexpr int HOLLOW_BRUSH = NULL_BRUSH;
inline constexpr int WHITE_PEN = 6;
inline constexpr int BLACK_PEN = 7;
inline constexpr int NULL_PEN = 8;
inline constexpr int SYSTEM_FONT = 13;
// 0 for an index the device does not have.
HGDIOBJ get_stock_object(int index);

// ---- device contexts
// get_window_dc(hwnd) draws on the window (the layer draws no frames, so this is the
// client area too); get_window_dc(0) is the screen, which reads back what is on it.
// Free both with release_dc.
HDC get_window_dc(HWND hwnd);
// A memory DC with a 1x1 monochrome bitmap selected; `dc` (may be 0) is ignored
// otherwise. Free it with delete_dc.
HDC create_compatible_dc(HDC dc);
BOOL delete_dc(HDC dc);
// Pushes the DC's state (objects, colours, modes, clip, position); returns the depth,
// 0 on failure. restore_dc(dc, -1) pops one level, restore_dc(dc, n) back to level n.
int save_dc(HDC dc);
BOOL restore_dc(HDC dc, int saved);

// ---- painting
// Adds `rect` (client coordinates; nullptr: the whole window) to the window's update
// region; WM_PAINT follows when the window's thread reads its queue. `erase` asks for
// WM_ERASEBKGND in begin_paint.
BOOL invalidate_rect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL validate_rect(HWND hwnd, const RECT* rect);
// Bounds of the update region; FALSE when it is empty.
BOOL get_update_rect(HWND hwnd, RECT* rect, BOOL erase);
// A DC clipped to the update region, which is validated; sends WM_ERASEBKGND first
// when an erase was asked for.
HDC begin_paint(HWND hwnd, PAINTSTRUCT* ps);
BOOL end_paint(HWND hwnd, const PAINTSTRUCT* ps);

// ---- objects
HPEN create_pen(int style, int width, COLORREF color);
inline constexpr int PS_SOLID = 0;
inline constexpr int PS_DASH = 1;
inline constexpr int PS_NULL = 5;
HBRUSH create_solid_brush(COLORREF color);
// The previous object of that kind; 0 on failure. Selecting a region sets the clip
// (a copy) and returns the region type instead (see select_clip_rgn).
HGDIOBJ select_object(HDC dc, HGDIOBJ object);
// FALSE for an unknown object and for one still selected into a DC (so no DC is left
// drawing with a freed object). Stock objects are left alone (TRUE).
BOOL delete_object(HGDIOBJ object);
// Copies the object's description: BITMAP for bitmaps, LOGFONT for fonts. Returns the
// bytes copied (the size needed when `out` is nullptr), 0 on failure.
int get_object(HGDIOBJ object, int size, void* out);
HGDIOBJ get_current_object(HDC dc, UINT type);
inline constexpr UINT OBJ_PEN = 1;
inline constexpr UINT OBJ_BRUSH = 2;
inline constexpr UINT OBJ_FONT = 6;
inline constexpr UINT OBJ_BITMAP = 7;

// ---- bitmaps
// A bitmap in the DC's format: 32-bit for window and screen DCs, the selected
// bitmap's format for memory DCs (a fresh memory DC gives monochrome, as on the
// platform). Contents start black.
HBITMAP create_compatible_bitmap(HDC dc, int width, int height);
// Device-dependent bitmaps of 1 bpp (or 32); `bits` (word-aligned rows, top-down) may be nullptr.
HBITMAP create_bitmap(int width, int height, UINT planes, UINT bits_per_pixel, const void* bits);
// A DIB of 1, 4, 8, 16, 24 or 32 bpp (BI_RGB; BI_BITFIELDS for 16 bpp 5-6-5 or 5-5-5
// and 32 bpp 8-8-8); a negative height is top-down. *bits receives memory that the
// program may write directly and that drawing writes at once. Colour tables take
// biClrUsed entries (all of them when 0).
HBITMAP create_dib_section(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset);
// A module's RT_BITMAP resource (a BitmapResource holding BMP file bytes) as a
// 32-bit bitmap; instance 0 is the calling program.
HBITMAP load_bitmap(HINSTANCE instance, int id);
struct BitmapResource {
    std::vector<std::uint8_t> bmp;  // the bytes of a .bmp file
};
// A module's icon: the payload of its (RT_GROUP_ICON, id) resource, the one key under
// which icons are looked for (RT_ICON entries are not read). The same picture at one or
// more sizes (16 and 32 pixels, say), each the bytes of a .bmp file of any depth with
// an optional mask: a .bmp of the same size whose white pixels (the 1 bits of a
// black-and-white bitmap) are transparent. A pixel is also transparent where a 32-bit
// picture with an alpha mask (a header of 56 bytes or more, or BI_ALPHABITFIELDS) has
// alpha below 128; other pictures are opaque where the mask does not say otherwise.
// Icon handles take the size nearest to the one asked for, scaled to it; sizes whose
// bytes do not decode are passed over, and with none left there is no icon.
struct IconResource {
    struct Image {
        std::vector<std::uint8_t> color;  // a .bmp file
        std::vector<std::uint8_t> mask;   // a .bmp file, or empty
    };
    std::vector<Image> images;
};
// An icon at 16 and 32 pixels drawn in code: `pixel` gives 0xRRGGBB, or -1 where the
// icon is transparent.
IconResource draw_icon_resource(const std::function<long(int x, int y, int size)>& pixel);
COLORREF get_pixel(HDC dc, int x, int y);                  // CLR_INVALID outside the surface or clip
COLORREF set_pixel(HDC dc, int x, int y, COLORREF color);  // the colour set, or -1

// ---- raster operations (ternary codes, as the platform numbers them)
inline constexpr DWORD SRCCOPY = 0x00CC0020;
inline constexpr DWORD SRCPAINT = 0x00EE0086;
inline constexpr DWORD SRCAND = 0x008800C6;
inline constexpr DWORD SRCINVERT = 0x00660046;
inline constexpr DWORD SRCERASE = 0x00440328;
inline constexpr DWORD NOTSRCCOPY = 0x00330008;
inline constexpr DWORD NOTSRCERASE = 0x001100A6;
inline constexpr DWORD MERGECOPY = 0x00C000CA;
inline constexpr DWORD MERGEPAINT = 0x00BB0226;
inline constexpr DWORD PATCOPY = 0x00F00021;
inline constexpr DWORD PATPAINT = 0x00FB0A09;
inline constexpr DWORD PATINVERT = 0x005A0049;
inline constexpr DWORD DSTINVERT = 0x00550009;
inline constexpr DWORD BLACKNESS = 0x00000042;
inline constexpr DWORD WHITENESS = 0x00FF0062;
// Monochrome sources drawn on colour take the destination's text colour for 0 bits
// and its background colour for 1 bits; colour drawn on monochrome gives 1 where it
// equals the source DC's background colour.
BOOL bit_blt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, DWORD rop);
// Nearest-neighbour scaling; negative sizes mirror.
BOOL stretch_blt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, int sw, int sh, DWORD rop);
BOOL pat_blt(HDC dc, int x, int y, int width, int height, DWORD rop);

// ---- drawing
int fill_rect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL ellipse(HDC dc, int left, int top, int right, int bottom);
BOOL polyline(HDC dc, const POINT* points, int count);
BOOL move_to_ex(HDC dc, int x, int y, POINT* previous);
BOOL line_to(HDC dc, int x, int y);
COLORREF set_text_color(HDC dc, COLORREF color);  // previous, CLR_INVALID on failure
COLORREF get_text_color(HDC dc);
COLORREF set_bk_color(HDC dc, COLORREF color);
COLORREF get_bk_color(HDC dc);
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;
int set_bk_mode(HDC dc, int mode);  // previous, 0 on failure
int get_bk_mode(HDC dc);
int set_rop2(HDC dc, int mode);  // R2_* mix modes; previous, 0 on failure
inline constexpr int R2_COPYPEN = 13;
inline constexpr int R2_XORPEN = 7;
inline constexpr int R2_NOT = 6;

// ---- regions and clipping (region types)
inline constexpr int RGN_ERROR = 0;
inline constexpr int NULLREGION = 1;
inline constexpr int SIMPLEREGION = 2;
inline constexpr int COMPLEXREGION = 3;
HRGN create_rect_rgn(int left, int top, int right, int bottom);
// A copy of the region (DC coordinates) becomes the clip; 0 removes the clip.
int select_clip_rgn(HDC dc, HRGN region);
int intersect_clip_rect(HDC dc, int left, int top, int right, int bottom);
int exclude_clip_rect(HDC dc, int left, int top, int right, int bottom);
// Bounds of what can be drawn (DC coordinates).
int get_clip_box(HDC dc, RECT* rect);

// ---- text
inline constexpr LONG FW_NORMAL = 400;
inline constexpr LONG FW_BOLD = 700;
// Any face name; the device substitutes one of its faces for it.
HFONT create_font_indirect(const LOGFONT* font);
inline constexpr UINT DT_TOP = 0x0;
inline constexpr UINT DT_LEFT = 0x0;
inline constexpr UINT DT_CENTER = 0x1;
inline constexpr UINT DT_RIGHT = 0x2;
inline constexpr UINT DT_VCENTER = 0x4;
inline constexpr UINT DT_BOTTOM = 0x8;
inline constexpr UINT DT_WORDBREAK = 0x10;
inline constexpr UINT DT_SINGLELINE = 0x20;
inline constexpr UINT DT_EXPANDTABS = 0x40;
inline constexpr UINT DT_NOCLIP = 0x100;
inline constexpr UINT DT_EXTERNALLEADING = 0x200;
inline constexpr UINT DT_CALCRECT = 0x400;
inline constexpr UINT DT_NOPREFIX = 0x800;
inline constexpr UINT DT_END_ELLIPSIS = 0x8000;
// `count` -1: up to the first 0. Returns the text's height, 0 on failure; with
// DT_CALCRECT sets rect's right and bottom instead of drawing.
int draw_text(HDC dc, const char16_t* text, int count, RECT* rect, UINT format);
inline constexpr UINT ETO_OPAQUE = 0x0002;
inline constexpr UINT ETO_CLIPPED = 0x0004;
// One line with its cell's top-left corner at (x, y). ETO_OPAQUE fills `rect` with the
// background colour first; ETO_CLIPPED keeps the text inside `rect`. `dx` (may be
// nullptr) gives each character's advance.
BOOL ext_text_out(HDC dc, int x, int y, UINT options, const RECT* rect, const char16_t* text, UINT count,
                  const int* dx);
BOOL get_text_extent_point32(HDC dc, const char16_t* text, int count, SIZE* size);
BOOL get_text_metrics(HDC dc, TEXTMETRIC* metrics);

// ---- icons
// Icon handles are the shell's (ce/shell.h: load_icon, extract_icon_ex,
// sh_get_file_info, destroy_icon, and load_image below); icons made here and those of
// modules' IconResource resources carry their own pixels, the shell's other icons
// draw as a placeholder picture of their file kind.
struct ICONINFO {
    BOOL fIcon = TRUE;
    DWORD xHotspot = 0;
    DWORD yHotspot = 0;
    HBITMAP hbmMask = 0;   // 1 where transparent; twice as high (AND over XOR) without a colour bitmap
    HBITMAP hbmColor = 0;  // may be 0 for a monochrome icon
};
// Copies the bitmaps' pixels; the caller keeps and deletes its bitmaps. Free with destroy_icon.
HICON create_icon_indirect(const ICONINFO* info);
inline constexpr UINT DI_MASK = 0x0001;
inline constexpr UINT DI_IMAGE = 0x0002;
inline constexpr UINT DI_NORMAL = 0x0003;
// Draws the icon at (x, y), scaled to cx x cy (0: its own size): the mask with SRCAND,
// then the colour with SRCINVERT. `step` and `flicker_brush` are not used.
BOOL draw_icon_ex(HDC dc, int x, int y, HICON icon, int cx, int cy, UINT step, HBRUSH flicker_brush, UINT flags);
inline BOOL draw_icon(HDC dc, int x, int y, HICON icon) { return draw_icon_ex(dc, x, y, icon, 0, 0, 0, 0, DI_NORMAL); }

// A module's bitmap or icon resource `id` (instance 0: the calling program's bitmaps;
// for icons, one of the IDI_* system icons as load_icon gives them). IMAGE_BITMAP
// stretches the bitmap to cx x cy when both are given. IMAGE_ICON makes a new icon
// handle of cx x cy from the resource's nearest size; with 0 for cx and cy the system's
// icon size under LR_DEFAULTSIZE, otherwise the size of the resource's first picture.
// Other flags are accepted and ignored. Returns an HBITMAP or HICON; 0 with
// ERROR_RESOURCE_NAME_NOT_FOUND (1814) for a missing resource, ERROR_BAD_FORMAT for
// bytes that do not decode, ERROR_INVALID_PARAMETER for other image types.
inline constexpr UINT IMAGE_BITMAP = 0;
inline constexpr UINT IMAGE_ICON = 1;
inline constexpr UINT IMAGE_CURSOR = 2;
inline constexpr UINT LR_DEFAULTCOLOR = 0x0000;
inline constexpr UINT LR_DEFAULTSIZE = 0x0040;
inline constexpr UINT LR_SHARED = 0x8000;
HANDLE load_image(HINSTANCE instance, int id, UINT type, int cx, int cy, UINT flags);

// ---- image lists: pictures of one size, each with its mask
using HIMAGELIST = std::uint32_t;
inline constexpr UINT ILC_MASK = 0x0001;
inline constexpr UINT ILC_COLOR = 0x0000;
inline constexpr UINT ILC_COLOR32 = 0x0020;
inline constexpr UINT ILD_NORMAL = 0x0000;
inline constexpr UINT ILD_TRANSPARENT = 0x0001;
inline constexpr UINT ILCF_MOVE = 0x0000;
inline constexpr UINT ILCF_SWAP = 0x0001;
// `initial` and `grow` are capacity hints. Free with image_list_destroy.
HIMAGELIST image_list_create(int cx, int cy, UINT flags, int initial, int grow);
BOOL image_list_destroy(HIMAGELIST list);
int image_list_get_image_count(HIMAGELIST list);
BOOL image_list_get_icon_size(HIMAGELIST list, int* cx, int* cy);
// Adds the bitmap cut into cx-wide pictures (its width a multiple of cx); returns the
// first new index, -1 on failure. `mask` (may be 0) is 1 where transparent.
int image_list_add(HIMAGELIST list, HBITMAP image, HBITMAP mask);
// The same with a mask made from the pixels of colour `mask_color`, which turn black.
int image_list_add_masked(HIMAGELIST list, HBITMAP image, COLORREF mask_color);
// Replaces picture `index`, or adds one with index -1; returns its index, -1 on failure.
int image_list_replace_icon(HIMAGELIST list, int index, HICON icon);
inline int image_list_add_icon(HIMAGELIST list, HICON icon) { return image_list_replace_icon(list, -1, icon); }
BOOL image_list_replace(HIMAGELIST list, int index, HBITMAP image, HBITMAP mask);
// Removes picture `index`, or all of them with -1; later pictures move down.
BOOL image_list_remove(HIMAGELIST list, int index);
// Within one list: ILCF_MOVE copies picture `src` over `dst`, ILCF_SWAP swaps them.
BOOL image_list_copy(HIMAGELIST dst_list, int dst, HIMAGELIST src_list, int src, UINT flags);
// ILD_TRANSPARENT (or a list made with ILC_MASK) draws through the mask; ILD_NORMAL
// copies the picture.
BOOL image_list_draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style);

}  // namespace ce
