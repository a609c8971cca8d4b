// PNG frames through the Windows Imaging Component, the system's own image encoder.
#include "png_encode.h"

#include <cstdio>

#include "windows/win32api.h"

#include <objbase.h>
#include <wincodec.h>

namespace {

// Releases a COM interface when it goes out of scope.
template <typename T>
struct ComPtr {
  T* p = nullptr;
  ~ComPtr() {
    if (p != nullptr) p->Release();
  }
  // Lets a creating call store its interface straight into p. Nothing held is released first, so p
  // must still be null.
  T** operator&() { return &p; }
  T* operator->() const { return p; }
};

std::string Reason(const char* step, HRESULT hr) {
  char text[96];
  std::snprintf(text, sizeof text, "the image encoder failed (%s, 0x%08lX)", step, static_cast<unsigned long>(hr));
  return text;
}

}  // namespace

// *png is assigned only after both commits, so a failure leaves it as it was and puts the failed
// step in *error.
bool EncodePng(const unsigned char* bgr, int width, int height, std::vector<unsigned char>* png, std::string* error) {
  // Once per thread; a thread that already has COM keeps its model (S_FALSE or
  // RPC_E_CHANGED_MODE both leave COM usable).
  static thread_local const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  (void)com;

  // Destruction runs in reverse order: the frame goes before its encoder, and the encoder before
  // the stream it writes to.
  ComPtr<IWICImagingFactory> factory;
  ComPtr<IStream> stream;
  ComPtr<IWICBitmapEncoder> encoder;
  ComPtr<IWICBitmapFrameEncode> frame;
  ComPtr<IPropertyBag2> options;
  HRESULT hr = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                reinterpret_cast<void**>(&factory));
  if (FAILED(hr)) return *error = Reason("factory", hr), false;
  // TRUE ties the memory block to the stream: it is freed with the last release, so the bytes must
  // be copied out before returning.
  if (FAILED(hr = CreateStreamOnHGlobal(nullptr, TRUE, &stream))) return *error = Reason("stream", hr), false;
  if (FAILED(hr = factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder)) ||
      FAILED(hr = encoder->Initialize(stream.p, WICBitmapEncoderNoCache))) {
    return *error = Reason("encoder", hr), false;
  }
  WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
  // Rows are packed without padding: a width of 5 gives 15 bytes, not 16.
  const UINT stride = static_cast<UINT>(width) * 3;
  if (FAILED(hr = encoder->CreateNewFrame(&frame, &options)) || FAILED(hr = frame->Initialize(options.p)) ||
      FAILED(hr = frame->SetSize(static_cast<UINT>(width), static_cast<UINT>(height))) ||
      FAILED(hr = frame->SetPixelFormat(&format))) {
    return *error = Reason("frame", hr), false;
  }
  // SetPixelFormat can succeed yet put another format in its argument, and the BGR bytes would
  // then be misread. hr holds a success here, hence E_FAIL.
  if (!IsEqualGUID(format, GUID_WICPixelFormat24bppBGR)) return *error = Reason("pixel format", E_FAIL), false;
  // The frame must be committed before the encoder, which then finishes the file.
  if (FAILED(hr = frame->WritePixels(static_cast<UINT>(height), stride, stride * static_cast<UINT>(height),
                                     const_cast<BYTE*>(bgr))) ||
      FAILED(hr = frame->Commit()) || FAILED(hr = encoder->Commit())) {
    return *error = Reason("pixels", hr), false;
  }

  // The length comes from the stream because the memory block behind it may be larger than what
  // was written.
  STATSTG stat{};
  HGLOBAL memory = nullptr;
  if (FAILED(hr = stream->Stat(&stat, STATFLAG_NONAME)) || FAILED(hr = GetHGlobalFromStream(stream.p, &memory))) {
    return *error = Reason("output", hr), false;
  }
  const void* bytes = GlobalLock(memory);
  if (bytes == nullptr) return *error = Reason("output", E_OUTOFMEMORY), false;
  const auto* begin = static_cast<const unsigned char*>(bytes);
  png->assign(begin, begin + stat.cbSize.QuadPart);
  GlobalUnlock(memory);
  return true;
}
