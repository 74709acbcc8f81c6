/* The image-loader plug-in interface on Windows: the classic form.
 *
 * This is the Windows twin of spi_abi.h. A plug-in is a DLL named "*.spi"
 * (32-bit, loaded by the i686 program) or "*.sph" (64-bit, loaded by the
 * x64 program); the host matches the extension in any letter case. It
 * exports, undecorated (a .def file, or -Wl,--kill-at with mingw; a host
 * also binds the decorated "_IsSupported@8" spelling), the calls below.
 * Every call uses the Windows API convention (__stdcall: the callee removes
 * the arguments) and returns a 32-bit integer, 0 on success unless said
 * otherwise.
 *
 * Texts. The A calls receive zero-terminated byte strings in code page 932
 * (Shift-JIS), the program's code page. A name that code page cannot hold
 * (emoji, Korean) reaches an A-only plug-in as its short 8.3 name or, where
 * the volume has none, as a picture in memory (SPI_SOURCE_MEMORY) with the
 * 2 KB head for IsSupported. A plug-in that also exports the W calls
 * (IsSupportedW, GetPictureInfoW, GetPictureW) gets every name in UTF-16
 * through them instead; each W call is optional on its own.
 *
 * Memory. Blocks handed to the host (the picture's two blocks, hInfo) are
 * allocated with LocalAlloc (LMEM_FIXED or LMEM_MOVEABLE) or GlobalAlloc:
 * in Win32 both families share one heap, and the host locks them with
 * GlobalLock, reads GlobalSize bytes at most, and frees them with
 * GlobalFree (LocalFree would do the same). On failure nothing is handed
 * over and the host frees nothing, whatever the out-arguments hold.
 *
 * Robustness the host gives a plug-in, and expects of it: a call that
 * faults (access violation and the like) ends the plug-in's use for the
 * run; it is dropped from the list and the user is told. Returned blocks
 * are checked against the header before a pixel is read, and a picture
 * whose GetPictureInfo declares more than SPI_DECODE_BUDGET_BYTES of
 * memory is refused before GetPicture is called.
 */
#ifndef RENUMBRA_SPI_ABI_WIN32_H
#define RENUMBRA_SPI_ABI_WIN32_H

#include "plugins/abi/spi_abi.h" /* SPI_DECODE_BUDGET_BYTES */

#include <stddef.h>
#include <stdint.h>
#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A block the receiver owns; see "Memory" above. */
typedef HLOCAL SpiWinHandle;

/* Called during GetPicture when the host gives one; non-zero asks the
 * plug-in to stop (it then returns SPI_WIN_ABORTED). The host here passes
 * none. */
typedef int32_t(WINAPI* SpiWinProgress)(int32_t num, int32_t denom, intptr_t data);

#pragma pack(push, 1)
/* Filled by GetPictureInfo. Packed: 28 bytes in a 32-bit plug-in (hInfo at
 * offset 24, a 32-bit handle), 32 bytes in a 64-bit one. The host reads
 * width, height, colorDepth (to check the memory the picture needs) and
 * hInfo, which it frees right after the call, null or not. */
typedef struct SpiWinPictureInfo {
    int32_t left, top; /* where the picture sits in a larger one; 0 here */
    int32_t width, height; /* in pixels, as shown (after any EXIF turn) */
    uint16_t x_density, y_density; /* pixels per metre, or 0 */
    int16_t colorDepth; /* bits per pixel of the DIB GetPicture hands over */
    int16_t reserved; /* 0 */
    HLOCAL hInfo; /* a text information block, or NULL */
} SpiWinPictureInfo;
#pragma pack(pop)

#ifdef __cplusplus
static_assert(offsetof(SpiWinPictureInfo, width) == 8, "width at offset 8");
static_assert(offsetof(SpiWinPictureInfo, height) == 12, "height at offset 12");
static_assert(offsetof(SpiWinPictureInfo, colorDepth) == 20, "colour depth at offset 20");
static_assert(offsetof(SpiWinPictureInfo, hInfo) == 24, "hInfo at offset 24");
static_assert(sizeof(SpiWinPictureInfo) == 24 + sizeof(HLOCAL), "packed");
#if !defined(_WIN64)
static_assert(sizeof(SpiWinPictureInfo) == 28, "the classic 28-byte record");
#endif
#endif

/* The low three bits of `flag`: where the picture is. */
#define SPI_WIN_SOURCE_FILE 0u /* buf names a file, len is the picture's offset in it */
#define SPI_WIN_SOURCE_MEMORY 1u /* buf points at the picture, len is its size in bytes */
#define SPI_WIN_SOURCE_MASK 7u

/* The 2 KB head that IsSupported gets in place of a file handle. */
#define SPI_WIN_HEAD_BYTES 2048

/* Results. */
#define SPI_WIN_OK 0
#define SPI_WIN_NOT_IMPLEMENTED (-1)
#define SPI_WIN_ABORTED 1 /* the progress callback asked to stop */
#define SPI_WIN_UNKNOWN_FORMAT 2
#define SPI_WIN_BAD_DATA 3
#define SPI_WIN_NO_MEMORY 4
#define SPI_WIN_MEMORY_ERROR 5
#define SPI_WIN_READ_ERROR 6
#define SPI_WIN_INTERNAL_ERROR 8

/* Non-zero when the plug-in reads the file. `dw` is either a file handle
 * (HANDLE, open for reading at offset 0; the plug-in reads from it with
 * ReadFile and must not close it), recognised by its upper 16 bits being
 * zero, or the address of SPI_WIN_HEAD_BYTES bytes: the file's first bytes,
 * zero-padded. 32 bits in a 32-bit plug-in, pointer-sized in a 64-bit one. */
typedef int32_t(WINAPI* SpiWinIsSupported)(LPCSTR path, uintptr_t dw);
typedef int32_t(WINAPI* SpiWinIsSupportedW)(LPCWSTR path, uintptr_t dw);

/* Fills *info; `buf`/`len` as `flag` says (for the W form, buf is a
 * UTF-16 name when the source is a file). */
typedef int32_t(WINAPI* SpiWinGetPictureInfo)(
    LPCSTR buf, intptr_t len, uint32_t flag, SpiWinPictureInfo* info);
typedef int32_t(WINAPI* SpiWinGetPictureInfoW)(
    LPCWSTR buf, intptr_t len, uint32_t flag, SpiWinPictureInfo* info);

/* On success *bitmapInfo receives a BITMAPINFO (a BITMAPINFOHEADER and its
 * colour table or bit fields), *bits the pixel rows it describes (bottom-up
 * unless the height is negative). On failure neither is to be used. */
typedef int32_t(WINAPI* SpiWinGetPicture)(LPCSTR buf, intptr_t len, uint32_t flag, SpiWinHandle* bitmapInfo,
    SpiWinHandle* bits, SpiWinProgress progress, intptr_t data);
typedef int32_t(WINAPI* SpiWinGetPictureW)(LPCWSTR buf, intptr_t len, uint32_t flag, SpiWinHandle* bitmapInfo,
    SpiWinHandle* bits, SpiWinProgress progress, intptr_t data);

/* Describes the plug-in: infono 0 the interface version ("00IN"), 1 its
 * name, 2n + 2 the file patterns of format n ("*.jpg;*.jpeg"), 2n + 3 that
 * format's name. Copies at most buflen - 1 bytes and a terminator, returns
 * the bytes copied, 0 past the last number. */
typedef int32_t(WINAPI* SpiWinGetPluginInfo)(int32_t infono, LPSTR buf, int32_t buflen);
typedef int32_t(WINAPI* SpiWinGetPluginInfoW)(int32_t infono, LPWSTR buf, int32_t buflen);

/* Looked up by name and never called. */
typedef int32_t(WINAPI* SpiWinOtherEntry)(void);

#ifdef __cplusplus
}
#endif

#endif
