// libpng reports errors by longjmp. Everything that must be released lives in the
// Job, outside the frame that calls setjmp, so that a jump leaks nothing and skips no
// destructor.
#include <png.h>

#include <csetjmp>
#include <vector>

#include "gfx/picture/codecs.h"

namespace ce::gfx {
namespace {

struct Job {
    Job(ByteSource& s, const PictureLimits& l) : source(s), limits(l) {}
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;

    ByteSource& source;
    const PictureLimits& limits;
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::vector<png_bytep> rows;
    PictureResult result;

    ~Job() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

void on_error(png_structp png, png_const_charp message) {
    auto* job = static_cast<Job*>(png_get_error_ptr(png));
    if (job->result.error.empty()) {
        job->result.error = "PNG: ";
        job->result.error += message;
    }
    png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

void on_read(png_structp png, png_bytep out, png_size_t bytes) {
    auto* job = static_cast<Job*>(png_get_io_ptr(png));
    if (job->source.read(out, bytes) != bytes) png_error(png, "truncated file");
}

// Returns true when the picture decoded into job.result.image.
bool run(Job& job) {
    png_structp png = job.png;
    png_infop info = job.info;
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, &job, on_read);
    // Our own limits apply below; the library's defaults are stricter than some callers'.
    png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    png_set_chunk_cache_max(png, 256);
    png_read_info(png, info);

    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (std::string e = check_picture_size(width, height, job.limits); !e.empty()) {
        job.result.error = e;
        return false;
    }
    const int type = png_get_color_type(png, info);
    if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (png_get_bit_depth(png, info) < 8 && !(type & PNG_COLOR_MASK_COLOR)) {
        png_set_expand_gray_1_2_4_to_8(png);
    }
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    png_set_scale_16(png);
    if (!(type & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png);
    png_set_bgr(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != std::size_t(width) * 4) {
        job.result.error = "PNG: unexpected row layout";
        return false;
    }
    job.result.image = Image(int(width), int(height));
    job.rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y) {
        job.rows[y] = reinterpret_cast<png_bytep>(&job.result.image.at(0, int(y)));
    }
    png_read_image(png, job.rows.data());
    // The chunks after the pixels add nothing to the picture, so they are not read.
    return true;
}

}  // namespace

PictureResult decode_png(ByteSource& source, const PictureLimits& limits) {
    Job job(source, limits);
    job.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &job, on_error, on_warning);
    if (job.png) job.info = png_create_info_struct(job.png);
    if (!job.png || !job.info) return PictureResult::fail("PNG: out of memory");
    if (!run(job)) {
        return PictureResult::fail(job.result.error.empty() ? "PNG: decoding failed" : job.result.error);
    }
    job.result.format = PictureFormat::png;
    return std::move(job.result);
}

}  // namespace ce::gfx
