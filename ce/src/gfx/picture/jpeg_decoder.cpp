// libjpeg reports errors through an error manager that must not return; ours longjmps.
// As with PNG, all state lives in the Job, outside the frame that calls setjmp.
// A file that ends early is an error rather than a picture with a grey bottom.
#include <csetjmp>
#include <cstddef>
#include <cstdio>  // jpeglib.h needs FILE
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

#include "gfx/picture/codecs.h"

namespace ce::gfx {
namespace {

// Progressive files may hold any number of scans, each a pass over the picture.
constexpr int kMaxScans = 500;

struct Job {
    Job(ByteSource& s, const PictureLimits& l) : source(s), limits(l) {}
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;

    ByteSource& source;
    const PictureLimits& limits;
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr err{};
    jpeg_source_mgr src{};
    jpeg_progress_mgr progress{};
    std::jmp_buf jump;
    bool created = false;
    std::vector<JSAMPLE> cmyk_row;
    PictureResult result;

    ~Job() {
        if (created) jpeg_destroy_decompress(&cinfo);
    }
};

Job& job_of(j_common_ptr cinfo) { return *static_cast<Job*>(cinfo->client_data); }

// No object with a destructor may be alive in a frame that the jump leaves.
[[noreturn]] void fail(Job& job, const char* why) {
    if (job.result.error.empty()) {
        job.result.error = "JPEG: ";
        job.result.error += why;
    }
    std::longjmp(job.jump, 1);
}

void on_error(j_common_ptr cinfo) {
    char text[JMSG_LENGTH_MAX] = {};
    cinfo->err->format_message(cinfo, text);
    fail(job_of(cinfo), text);
}

// Damaged data that the library can step over only warns; the picture still shows.
void on_message(j_common_ptr, int) {}

void on_progress(j_common_ptr cinfo) {
    const auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->input_scan_number > kMaxScans) fail(job_of(cinfo), "too many scans");
}

void init_source(j_decompress_ptr) {}
void term_source(j_decompress_ptr) {}

boolean fill_input(j_decompress_ptr cinfo) {
    const auto chunk = job_of(reinterpret_cast<j_common_ptr>(cinfo)).source.next_chunk();
    if (chunk.empty()) ERREXIT(cinfo, JERR_INPUT_EOF);
    cinfo->src->next_input_byte = chunk.data();
    cinfo->src->bytes_in_buffer = chunk.size();
    return TRUE;
}

void skip_input(j_decompress_ptr cinfo, long bytes) {
    if (bytes <= 0) return;
    auto skip = static_cast<std::size_t>(bytes);
    while (skip > cinfo->src->bytes_in_buffer) {
        skip -= cinfo->src->bytes_in_buffer;
        fill_input(cinfo);
    }
    cinfo->src->next_input_byte += skip;
    cinfo->src->bytes_in_buffer -= skip;
}

// Adobe writes CMYK inverted (0 = full ink), others do not.
void cmyk_to_pixels(const JSAMPLE* in, bool inverted, int width, Pixel* out) {
    for (int x = 0; x < width; ++x, in += 4) {
        int c = in[0], m = in[1], y = in[2], k = in[3];
        if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
        out[x] = make_pixel(std::uint8_t(c * k / 255), std::uint8_t(m * k / 255), std::uint8_t(y * k / 255));
    }
}

bool run(Job& job) {
    jpeg_decompress_struct& cinfo = job.cinfo;
    if (setjmp(job.jump)) return false;
    cinfo.err = jpeg_std_error(&job.err);
    job.err.error_exit = on_error;
    job.err.emit_message = on_message;
    jpeg_create_decompress(&cinfo);
    job.created = true;
    cinfo.client_data = &job;
    job.src.init_source = init_source;
    job.src.fill_input_buffer = fill_input;
    job.src.skip_input_data = skip_input;
    job.src.resync_to_restart = jpeg_resync_to_restart;
    job.src.term_source = term_source;
    cinfo.src = &job.src;
    job.progress.progress_monitor = on_progress;
    cinfo.progress = &job.progress;

    jpeg_read_header(&cinfo, TRUE);
    if (std::string e = check_picture_size(cinfo.image_width, cinfo.image_height, job.limits); !e.empty()) {
        job.result.error = e;
        return false;
    }
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    jpeg_start_decompress(&cinfo);
    const int width = int(cinfo.output_width);
    job.result.image = Image(width, int(cinfo.output_height));
    if (cmyk) job.cmyk_row.resize(std::size_t(width) * 4);
    while (cinfo.output_scanline < cinfo.output_height) {
        Pixel* dst = &job.result.image.at(0, int(cinfo.output_scanline));
        JSAMPROW row = cmyk ? job.cmyk_row.data() : reinterpret_cast<JSAMPROW>(dst);
        if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) fail(job, "no more rows");
        if (cmyk) cmyk_to_pixels(row, cinfo.saw_Adobe_marker, width, dst);
    }
    return true;
}

}  // namespace

PictureResult decode_jpeg(ByteSource& source, const PictureLimits& limits) {
    Job job(source, limits);
    if (!run(job)) {
        return PictureResult::fail(job.result.error.empty() ? "JPEG: decoding failed" : job.result.error);
    }
    job.result.format = PictureFormat::jpeg;
    return std::move(job.result);
}

}  // namespace ce::gfx
