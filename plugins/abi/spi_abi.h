/* The image-loader plug-in interface shared by the host and every plug-in.
 *
 * A plug-in is a shared library whose name ends in ".spi" (any letter case).
 * It exports the functions below with C linkage. All return 0 on success.
 * Blocks handed back through SpiHandle come from malloc and belong to the
 * receiver, who frees them with free().
 *
 * This is the form of the Linux program. The Windows program loads plug-ins
 * in the classic form (stdcall, code page 932 names, blocks from LocalAlloc,
 * a 28-byte info record in 32-bit plug-ins): spi_abi_win32.h beside this file.
 */
#ifndef RENUMBRA_SPI_ABI_H
#define RENUMBRA_SPI_ABI_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef void* SpiHandle;
typedef int32_t (*SpiProgress)(int32_t num, int32_t denom, intptr_t data);

/* Filled by GetPictureInfo. The host reads width (offset 8), height
 * (offset 12) and hInfo (offset 24), which it frees right after the call. */
typedef struct SpiPictureInfo {
    int32_t left, top;
    int32_t width, height;
    uint16_t x_density, y_density;
    int16_t colorDepth;
    int16_t reserved;
    SpiHandle hInfo; /* text information block or NULL */
} SpiPictureInfo;

/* flag value: buf is a file path and len the offset of the picture in it. */
#define SPI_SOURCE_FILE 0u

/* Non-zero when the plug-in can read the file; fileHandle is a descriptor
 * open for reading at offset 0. The plug-in must not close it. */
typedef int32_t (*SpiIsSupported)(const char* path, uint32_t fileHandle);

typedef int32_t (*SpiGetPictureInfo)(const char* buf, intptr_t len, uint32_t flag, SpiPictureInfo* info);

/* On success *bitmapInfo receives a little-endian BITMAPINFOHEADER (40 bytes)
 * followed by its colour table, *bits the pixel rows it describes. On failure
 * neither is set. */
typedef int32_t (*SpiGetPicture)(const char* buf, intptr_t len, uint32_t flag, SpiHandle* bitmapInfo,
    SpiHandle* bits, SpiProgress progress, intptr_t data);

/* Optional, exported as "GetPictureScaled": GetPicture for a host that
 * shows the picture within a box of maxWidth x maxHeight pixels (each at
 * least 1), measured on the picture as GetPictureInfo reports it. The
 * plug-in may hand over the picture reduced, its proportions kept, as long
 * as it is at least as large as the picture fitted into that box (the full
 * picture where that is smaller); the host scales it the rest of the way.
 * The DIB is the same kind GetPicture hands over; its header gives the size.
 * The picture handed over, what the plug-in holds while making it, and the
 * host's 32-bit copy of it stay within SPI_DECODE_BUDGET_BYTES; a picture
 * that cannot be made within it fails, before any pixel is allocated.
 * A host looks this up and falls back to GetPicture when it is missing. */
typedef int32_t (*SpiGetPictureScaled)(const char* buf, intptr_t len, uint32_t flag, int32_t maxWidth,
    int32_t maxHeight, SpiHandle* bitmapInfo, SpiHandle* bits, SpiProgress progress, intptr_t data);

/* The most memory one decode may take, in the plug-in and in the host that
 * turns its result into a picture: the file's bytes, the decoder's working
 * memory, the DIB and the host's copy. GetPicture keeps to it as well, so a
 * picture too large for it at full size fails there. The rest of a preview's
 * 256 MB goes to what the host shows and the libraries' own state. */
#define SPI_DECODE_BUDGET_BYTES ((int64_t)192 << 20)

/* The progress callback passed to GetPicture and GetPictureScaled (it may be
 * NULL) is called between rows or scans with how far the decode is (num of
 * denom). A non-zero answer stops the decode: the call returns SPI_ABORTED
 * and hands nothing over. */
#define SPI_ABORTED 6

/* Looked up by name and never called. */
typedef int32_t (*SpiOtherEntry)(void);

#define SPI_EXPORT __attribute__((visibility("default")))

#ifdef __cplusplus
}
#endif

#endif
