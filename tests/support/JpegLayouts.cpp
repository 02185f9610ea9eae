/*
 * Encodes a QImage to JPEG in memory with libjpeg under a chosen Layout, and decodes JPEG bytes
 * with libjpeg at an eighth of their size. Both routines replace libjpeg's error exit with
 * onError. onError jumps back to the setjmp in the calling routine, so a libjpeg failure gives an
 * empty result instead of ending the process.
 */
#include "support/JpegLayouts.h"

#include <csetjmp>
#include <cstdlib>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

namespace {

// manager must stay the first member: onError reaches the jump buffer by casting the error manager
// pointer that libjpeg holds back to Errors.
struct Errors {
    jpeg_error_mgr manager{};
    std::jmp_buf jump{};
};

[[noreturn]] void onError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<Errors*>(info->err)->jump, 1);
}

} // namespace

namespace JpegLayouts {

QByteArray write(const QImage& picture, const Layout& layout)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    jpeg_compress_struct info{};
    Errors errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = onError;
    unsigned char* output = nullptr;
    unsigned long size = 0;
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&info);
        // jpeg_mem_dest allocates the output buffer with malloc, so it is released with free.
        std::free(output);
        return {};
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &output, &size);
    info.image_width = JDIMENSION(rgb.width());
    info.image_height = JDIMENSION(rgb.height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // jpeg_set_defaults reads in_color_space and input_components, so they are set before it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, layout.quality, TRUE);
    if (layout.grey) {
        jpeg_set_colorspace(&info, JCS_GRAYSCALE);
    } else {
        // Only the luma component's factors change; the chroma components keep 1 x 1, so lumaH by
        // lumaV is the subsampling ratio.
        info.comp_info[0].h_samp_factor = layout.lumaH;
        info.comp_info[0].v_samp_factor = layout.lumaV;
    }
    info.restart_interval = static_cast<unsigned int>(layout.restartMcus);
    info.arith_code = layout.arithmetic ? TRUE : FALSE;
    // Called after the colour space is chosen, since the progression script depends on the number
    // of components.
    if (layout.progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(int(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    QByteArray bytes(reinterpret_cast<const char*>(output), qsizetype(size));
    std::free(output);
    return bytes;
}

QImage libjpegEighth(const QByteArray& jpeg)
{
    jpeg_decompress_struct info{};
    Errors errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = onError;
    QImage picture;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return {};
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(jpeg.constData()), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    info.scale_num = 1;
    // libjpeg rounds the scaled size up: a 400 x 300 file decodes to 50 x 38.
    info.scale_denom = 8;
    jpeg_start_decompress(&info);
    picture = QImage(int(info.output_width), int(info.output_height), QImage::Format_RGB888);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = picture.scanLine(int(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return picture.convertToFormat(QImage::Format_RGB32);
}

} // namespace JpegLayouts
