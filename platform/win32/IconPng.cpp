#include "platform/IconPng.h"

#include "platform/IcoReader.h"
#include "platform/PictureFile.h"

#include <initguid.h> // the imaging component's class and interface identifiers, defined here

#include <objbase.h>
#include <wincodec.h>

namespace platform {

namespace {

    // COM for this thread while the decode runs; a thread already in an
    // apartment of the other kind still has COM.
    class ComApartment {
    public:
        ComApartment()
            : m_result(CoInitializeEx(nullptr, COINIT_MULTITHREADED))
        {
        }
        ~ComApartment()
        {
            if (SUCCEEDED(m_result))
                CoUninitialize();
        }
        ComApartment(const ComApartment&) = delete;
        ComApartment& operator=(const ComApartment&) = delete;

    private:
        HRESULT m_result;
    };

    // An interface held for the scope.
    template <typename Interface> class Held {
    public:
        Held() = default;
        ~Held()
        {
            if (m_pointer)
                m_pointer->Release();
        }
        Held(const Held&) = delete;
        Held& operator=(const Held&) = delete;
        Interface** put() { return &m_pointer; }
        Interface* operator->() const { return m_pointer; }
        Interface* get() const { return m_pointer; }

    private:
        Interface* m_pointer = nullptr;
    };

    void Check(HRESULT result)
    {
        if (FAILED(result))
            ThrowInvalidBitmap();
    }

} // namespace

Bitmap DecodeIconPng(Bytes data)
{
    if (data.size() > MAXDWORD)
        ThrowInvalidBitmap();
    const ComApartment com;
    Held<IWICImagingFactory> factory;
    Check(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
        reinterpret_cast<void**>(factory.put())));
    Held<IWICStream> stream;
    Check(factory->CreateStream(stream.put()));
    Check(stream->InitializeFromMemory(const_cast<BYTE*>(data.data()), DWORD(data.size())));
    // The PNG decoder alone: the entry is a PNG by its signature, nothing else.
    Held<IWICBitmapDecoder> decoder;
    Check(factory->CreateDecoder(GUID_ContainerFormatPng, nullptr, decoder.put()));
    Check(decoder->Initialize(stream.get(), WICDecodeMetadataCacheOnDemand));
    Held<IWICBitmapFrameDecode> frame;
    Check(decoder->GetFrame(0, frame.put()));
    UINT width = 0, height = 0;
    Check(frame->GetSize(&width, &height));
    if (width == 0 || height == 0 || width > MaxIconPngSide || height > MaxIconPngSide)
        ThrowInvalidBitmap();
    Held<IWICFormatConverter> converter;
    Check(factory->CreateFormatConverter(converter.put()));
    // Straight (not premultiplied) alpha: little-endian 0xAARRGGBB words.
    Check(converter->Initialize(frame.get(), GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr,
        0, WICBitmapPaletteTypeCustom));
    Bitmap bitmap;
    bitmap.width = int(width);
    bitmap.height = int(height);
    bitmap.hasAlpha = true;
    bitmap.pixels.resize(size_t(width) * height);
    Check(converter->CopyPixels(
        nullptr, width * 4, UINT(bitmap.pixels.size() * 4), reinterpret_cast<BYTE*>(bitmap.pixels.data())));
    return bitmap;
}

} // namespace platform
