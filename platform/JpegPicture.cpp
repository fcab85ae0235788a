// Decoding of JPEG pictures through libjpeg, the loader behind the "jpeg" and "jpg" extensions.
#include "platform/JpegPicture.h"

#include "platform/PictureFormats.h"

#include <QByteArray>
#include <csetjmp>
#include <cstdio>
#include <memory>
#include <string>

#include <jpeglib.h>
#include <jerror.h>

namespace platform {

namespace {

// A few bytes can declare a 65500 x 65500 picture; past this much memory the load fails.
constexpr long kMaxMemory = 256L << 20;

// libjpeg reports fatal errors through error_exit, which must not return: it jumps back to
// the decoding frame, where no C++ object with a destructor is created after setjmp.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

struct MemorySource {
    jpeg_source_mgr pub;
};

struct DecodeState {
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    MemorySource source{};
    QImage image;
};

[[noreturn]] void ErrorExit(j_common_ptr common)
{
    auto* errors = reinterpret_cast<ErrorManager*>(common->err);
    (*common->err->format_message)(common, errors->message);
    std::longjmp(errors->jump, 1);
}

// A cut stream is an error of its own, not a picture padded with grey.
void EmitMessage(j_common_ptr common, int level)
{
    if (level < 0 && common->err->msg_code == JWRN_JPEG_EOF)
        (*common->err->error_exit)(common);
}

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

// Called only when every byte has been consumed: the data were cut.
boolean FillInputBuffer(j_decompress_ptr info)
{
    static const JOCTET fakeEnd[2] = {0xFF, JPEG_EOI};
    WARNMS(info, JWRN_JPEG_EOF);
    info->src->next_input_byte = fakeEnd;
    info->src->bytes_in_buffer = sizeof fakeEnd;
    return TRUE;
}

void SkipInputData(j_decompress_ptr info, long count)
{
    if (count <= 0)
        return;
    jpeg_source_mgr* source = info->src;
    while (static_cast<std::size_t>(count) > source->bytes_in_buffer) {
        count -= static_cast<long>(source->bytes_in_buffer);
        (*source->fill_input_buffer)(info);
    }
    source->next_input_byte += count;
    source->bytes_in_buffer -= static_cast<std::size_t>(count);
}

void AttachSource(DecodeState& state, const QByteArray& bytes)
{
    jpeg_source_mgr& source = state.source.pub;
    source.init_source = InitSource;
    source.fill_input_buffer = FillInputBuffer;
    source.skip_input_data = SkipInputData;
    source.resync_to_restart = jpeg_resync_to_restart;
    source.term_source = TermSource;
    source.next_input_byte = reinterpret_cast<const JOCTET*>(bytes.constData());
    source.bytes_in_buffer = static_cast<std::size_t>(bytes.size());
    state.info.src = &source;
}

// Adobe writes CMYK inverted, as every common encoder does.
void CmykToRgb(const JSAMPLE* cmyk, uchar* rgb, JDIMENSION width)
{
    for (JDIMENSION x = 0; x < width; ++x, cmyk += 4, rgb += 3) {
        const int k = cmyk[3];
        rgb[0] = static_cast<uchar>(cmyk[0] * k / 255);
        rgb[1] = static_cast<uchar>(cmyk[1] * k / 255);
        rgb[2] = static_cast<uchar>(cmyk[2] * k / 255);
    }
}

void ChooseOutput(DecodeState& state)
{
    jpeg_decompress_struct& info = state.info;
    switch (info.jpeg_color_space) {
    case JCS_GRAYSCALE:
        info.out_color_space = JCS_GRAYSCALE;
        break;
    case JCS_CMYK:
    case JCS_YCCK:
        info.out_color_space = JCS_CMYK;
        break;
    default:
        info.out_color_space = JCS_RGB;
        break;
    }
}

void ReadRows(DecodeState& state)
{
    jpeg_decompress_struct& info = state.info;
    const bool grey = info.out_color_space == JCS_GRAYSCALE;
    const double pictureBytes = double(info.output_width) * info.output_height * (grey ? 1 : 3);
    if (pictureBytes > kMaxMemory)
        ERREXIT1(&info, JERR_OUT_OF_MEMORY, 1);
    state.image = QImage(static_cast<int>(info.output_width), static_cast<int>(info.output_height),
                         grey ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
    if (state.image.isNull())
        ERREXIT(&info, JERR_OUT_OF_MEMORY);
    JSAMPARRAY cmykRow = nullptr;
    if (info.out_color_space == JCS_CMYK)
        cmykRow = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                            info.output_width * 4, 1);
    while (info.output_scanline < info.output_height) {
        uchar* line = state.image.scanLine(static_cast<int>(info.output_scanline));
        JSAMPROW row = cmykRow ? cmykRow[0] : line;
        jpeg_read_scanlines(&info, &row, 1);
        if (cmykRow)
            CmykToRgb(cmykRow[0], line, info.output_width);
    }
}

// True when the picture was read; false with the message in state.errors on failure.
bool Decode(DecodeState& state, const QByteArray& bytes)
{
    state.info.err = jpeg_std_error(&state.errors.pub);
    state.errors.pub.error_exit = ErrorExit;
    state.errors.pub.emit_message = EmitMessage;
    if (setjmp(state.errors.jump)) {
        jpeg_destroy_decompress(&state.info);
        return false;
    }
    jpeg_create_decompress(&state.info);
    state.info.mem->max_memory_to_use = kMaxMemory;
    AttachSource(state, bytes);
    jpeg_read_header(&state.info, TRUE);
    ChooseOutput(state);
    jpeg_start_decompress(&state.info);
    ReadRows(state);
    jpeg_finish_decompress(&state.info);
    jpeg_destroy_decompress(&state.info);
    return true;
}

} // namespace

QImage DecodeJpeg(const QByteArray& bytes)
{
    auto state = std::make_unique<DecodeState>();
    if (!Decode(*state, bytes))
        throw EInvalidGraphic(std::string("JPEG error: ") + state->errors.message);
    return std::move(state->image);
}

} // namespace platform
