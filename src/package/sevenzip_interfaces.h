// The interfaces of the 7-Zip library that the fallback extraction uses, declared as the
// library's binary interface defines them: COM-style interfaces (QueryInterface, AddRef, Release
// first; __stdcall methods), interface ids {23170F69-40C1-278A-0000-00gg00ss0000} with a group
// and a sub id, and the property ids and result codes of archive items.
#pragma once

#include <windows.h>
#include <ole2.h>
#include <propidl.h>

namespace orva::sevenzip {

// {23170F69-40C1-278A-0000-00<group>00<sub>0000}
constexpr GUID MakeInterfaceId(unsigned char group, unsigned char sub) {
    return GUID{0x23170F69, 0x40C1, 0x278A, {0, 0, 0, group, 0, sub, 0, 0}};
}

constexpr GUID kIID_IProgress = MakeInterfaceId(0x00, 0x05);
constexpr GUID kIID_ISequentialInStream = MakeInterfaceId(0x03, 0x01);
constexpr GUID kIID_ISequentialOutStream = MakeInterfaceId(0x03, 0x02);
constexpr GUID kIID_IInStream = MakeInterfaceId(0x03, 0x03);
constexpr GUID kIID_IOutStream = MakeInterfaceId(0x03, 0x04);
constexpr GUID kIID_IStreamGetSize = MakeInterfaceId(0x03, 0x06);
constexpr GUID kIID_IStreamGetProps = MakeInterfaceId(0x03, 0x08);
constexpr GUID kIID_IStreamGetProps2 = MakeInterfaceId(0x03, 0x09);
constexpr GUID kIID_ICryptoGetTextPassword = MakeInterfaceId(0x05, 0x10);
constexpr GUID kIID_IArchiveOpenCallback = MakeInterfaceId(0x06, 0x10);
constexpr GUID kIID_IArchiveExtractCallback = MakeInterfaceId(0x06, 0x20);
constexpr GUID kIID_IInArchive = MakeInterfaceId(0x06, 0x60);

// The Zip handler of the library's format registry.
constexpr GUID kCLSID_ZipHandler = {0x23170F69, 0x40C1, 0x278A, {0x10, 0x00, 0x00, 0x01, 0x10, 0x01, 0x00, 0x00}};

// Item properties (PROPID) read by the extraction.
enum : PROPID {
    kpidPath = 3,
    kpidIsDir = 6,
    kpidAttrib = 9,
    kpidMTime = 12,
};

// What the library asks of an item (GetStream, PrepareOperation).
enum : INT32 {
    kAskExtract = 0,
    kAskTest = 1,
    kAskSkip = 2,
};

// Results of one item (SetOperationResult).
enum : INT32 {
    kOperationOk = 0,
    kOperationUnsupportedMethod = 1,
    kOperationDataError = 2,
    kOperationCrcError = 3,
    kOperationUnavailable = 4,
    kOperationUnexpectedEnd = 5,
    kOperationDataAfterEnd = 6,
    kOperationIsNotArchive = 7,
    kOperationHeadersError = 8,
};

// CreateObject export: HRESULT __stdcall CreateObject(const GUID* clsid, const GUID* iid, void** object).
using CreateObjectFunction = HRESULT(WINAPI*)(const GUID*, const GUID*, void**);

struct CStreamFileProps {
    UINT64 Size;
    UINT64 VolID;
    UINT64 FileID_Low;
    UINT64 FileID_High;
    UINT32 NumLinks;
    UINT32 Attrib;
    FILETIME CTime;
    FILETIME ATime;
    FILETIME MTime;
};

struct IProgress : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE SetTotal(UINT64 total) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetCompleted(const UINT64* completeValue) = 0;
};

struct ISequentialInStream : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Read(void* data, UINT32 size, UINT32* processedSize) = 0;
};

struct ISequentialOutStream : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Write(const void* data, UINT32 size, UINT32* processedSize) = 0;
};

struct IInStream : public ISequentialInStream {
    virtual HRESULT STDMETHODCALLTYPE Seek(INT64 offset, UINT32 seekOrigin, UINT64* newPosition) = 0;
};

struct IOutStream : public ISequentialOutStream {
    virtual HRESULT STDMETHODCALLTYPE Seek(INT64 offset, UINT32 seekOrigin, UINT64* newPosition) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetSize(UINT64 newSize) = 0;
};

struct IStreamGetSize : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetSize(UINT64* size) = 0;
};

struct IStreamGetProps : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetProps(UINT64* size, FILETIME* cTime, FILETIME* aTime, FILETIME* mTime,
                                               UINT32* attrib) = 0;
};

struct IStreamGetProps2 : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetProps2(CStreamFileProps* props) = 0;
};

struct ICryptoGetTextPassword : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE CryptoGetTextPassword(BSTR* password) = 0;
};

struct IArchiveOpenCallback : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE SetTotal(const UINT64* files, const UINT64* bytes) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetCompleted(const UINT64* files, const UINT64* bytes) = 0;
};

struct IArchiveExtractCallback : public IProgress {
    virtual HRESULT STDMETHODCALLTYPE GetStream(UINT32 index, ISequentialOutStream** outStream,
                                                INT32 askExtractMode) = 0;
    virtual HRESULT STDMETHODCALLTYPE PrepareOperation(INT32 askExtractMode) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetOperationResult(INT32 operationResult) = 0;
};

struct IInArchive : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Open(IInStream* stream, const UINT64* maxCheckStartPosition,
                                           IArchiveOpenCallback* openCallback) = 0;
    virtual HRESULT STDMETHODCALLTYPE Close() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetNumberOfItems(UINT32* numItems) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetProperty(UINT32 index, PROPID propID, PROPVARIANT* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE Extract(const UINT32* indices, UINT32 numItems, INT32 testMode,
                                              IArchiveExtractCallback* extractCallback) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetArchiveProperty(PROPID propID, PROPVARIANT* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetNumberOfProperties(UINT32* numProps) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetPropertyInfo(UINT32 index, BSTR* name, PROPID* propID, VARTYPE* varType) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetNumberOfArchiveProperties(UINT32* numProps) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetArchivePropertyInfo(UINT32 index, BSTR* name, PROPID* propID,
                                                             VARTYPE* varType) = 0;
};

// Reference counting shared by the objects handed to the library: the count is changed with
// interlocked operations (the library may call progress methods from its own threads), and the
// object deletes itself when it drops to zero.
class CMyUnknownImp {
protected:
    CMyUnknownImp() = default;
    virtual ~CMyUnknownImp() = default;
    ULONG AddRefImp() { return static_cast<ULONG>(::InterlockedIncrement(&refCount_)); }
    ULONG ReleaseImp() {
        const LONG count = ::InterlockedDecrement(&refCount_);
        if (count == 0) delete this;
        return static_cast<ULONG>(count);
    }

private:
    LONG refCount_ = 0;
};

}  // namespace orva::sevenzip
