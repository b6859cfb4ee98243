// File streams handed to the 7-Zip library: the archive it reads and the files it writes.
#pragma once

#include <string>

#include "base/unique_handle.h"
#include "package/sevenzip_interfaces.h"

namespace orva::sevenzip {

// The archive file, opened GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING.
class CInFileStream final : public IInStream,
                            public IStreamGetSize,
                            public IStreamGetProps,
                            public IStreamGetProps2,
                            public CMyUnknownImp {
public:
    bool Open(const std::wstring& path);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return AddRefImp(); }
    ULONG STDMETHODCALLTYPE Release() override { return ReleaseImp(); }

    HRESULT STDMETHODCALLTYPE Read(void* data, UINT32 size, UINT32* processedSize) override;
    HRESULT STDMETHODCALLTYPE Seek(INT64 offset, UINT32 seekOrigin, UINT64* newPosition) override;
    HRESULT STDMETHODCALLTYPE GetSize(UINT64* size) override;
    HRESULT STDMETHODCALLTYPE GetProps(UINT64* size, FILETIME* cTime, FILETIME* aTime, FILETIME* mTime,
                                       UINT32* attrib) override;
    HRESULT STDMETHODCALLTYPE GetProps2(CStreamFileProps* props) override;

private:
    UniqueFile file_;
};

// One extracted file, opened GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS.
class COutFileStream final : public IOutStream, public CMyUnknownImp {
public:
    // Writes go out in WriteFile calls of at most this many bytes.
    static constexpr UINT32 kMaxWriteBlock = 0x400000;

    bool Create(const std::wstring& path);
    bool SetMTime(const FILETIME& time);
    // Closes the file; the Windows error as an HRESULT (E_FAIL without one) when that fails.
    HRESULT Close();

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return AddRefImp(); }
    ULONG STDMETHODCALLTYPE Release() override { return ReleaseImp(); }

    HRESULT STDMETHODCALLTYPE Write(const void* data, UINT32 size, UINT32* processedSize) override;
    HRESULT STDMETHODCALLTYPE Seek(INT64 offset, UINT32 seekOrigin, UINT64* newPosition) override;
    HRESULT STDMETHODCALLTYPE SetSize(UINT64 newSize) override;

private:
    UniqueFile file_;
};

}  // namespace orva::sevenzip
