/*
 * Implements the file streams through which the 7-Zip library reads the archive and writes
 * extracted items, over Win32 file handles. CInFileStream answers reads, seeks, size and
 * file-information queries from its open handle. COutFileStream writes in bounded blocks, seeks
 * and truncates. Both turn Win32 failures into HRESULTs through one helper and hand out interfaces
 * under the shared interlocked reference count, so a stream lives until its last reference is
 * released. Open or Create must succeed before the read, write, seek and query methods are used,
 * because they all work on the stored handle.
 */
#include "package/sevenzip_streams.h"

#include "base/file_utils.h"

namespace orva::sevenzip {

namespace {

// GetLastError can still be 0 after a failed call, and HRESULT_FROM_WIN32(0) is S_OK, so E_FAIL
// takes its place to keep a failure from reading as success.
HRESULT LastErrorResult() {
    const DWORD error = ::GetLastError();
    return error != 0 ? HRESULT_FROM_WIN32(error) : E_FAIL;
}

// The library's origins 0, 1 and 2 are passed unchanged as FILE_BEGIN, FILE_CURRENT and FILE_END,
// which have the same values; any larger origin is refused before the file is touched. newPosition
// may be null.
HRESULT SeekFile(HANDLE file, INT64 offset, UINT32 origin, UINT64* newPosition) {
    if (origin > FILE_END) return STG_E_INVALIDFUNCTION;
    LARGE_INTEGER distance;
    distance.QuadPart = offset;
    LARGE_INTEGER position = {};
    if (!::SetFilePointerEx(file, distance, &position, origin)) return LastErrorResult();
    if (newPosition != nullptr) *newPosition = static_cast<UINT64>(position.QuadPart);
    return S_OK;
}

// The high word goes into the upper 32 bits, e.g. high 1, low 5 gives 0x100000005.
UINT64 Join(DWORD high, DWORD low) { return (static_cast<UINT64>(high) << 32) | low; }

}  // namespace

bool CInFileStream::Open(const std::wstring& path) {
    file_.reset(::CreateFileW(ExtendedLengthPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
    return file_.valid();
}

HRESULT CInFileStream::QueryInterface(REFIID iid, void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    // IUnknown is answered with the IInStream base, so every query for IUnknown yields the same
    // pointer; each successful query takes a reference that the caller must release.
    if (iid == IID_IUnknown || iid == kIID_IInStream || iid == kIID_ISequentialInStream) {
        *object = static_cast<IInStream*>(this);
    } else if (iid == kIID_IStreamGetSize) {
        *object = static_cast<IStreamGetSize*>(this);
    } else if (iid == kIID_IStreamGetProps) {
        *object = static_cast<IStreamGetProps*>(this);
    } else if (iid == kIID_IStreamGetProps2) {
        *object = static_cast<IStreamGetProps2*>(this);
    } else {
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

HRESULT CInFileStream::Read(void* data, UINT32 size, UINT32* processedSize) {
    DWORD read = 0;
    // A zero-byte request succeeds without calling ReadFile; at end of file ReadFile succeeds with
    // 0 bytes read. processedSize receives the count even when the read fails.
    const BOOL ok = size == 0 || ::ReadFile(file_.get(), data, size, &read, nullptr);
    if (processedSize != nullptr) *processedSize = read;
    return ok ? S_OK : LastErrorResult();
}

HRESULT CInFileStream::Seek(INT64 offset, UINT32 seekOrigin, UINT64* newPosition) {
    return SeekFile(file_.get(), offset, seekOrigin, newPosition);
}

HRESULT CInFileStream::GetSize(UINT64* size) {
    LARGE_INTEGER length = {};
    // GetFileSizeEx reports the whole file's size, whatever the current position is.
    if (!::GetFileSizeEx(file_.get(), &length)) return LastErrorResult();
    if (size != nullptr) *size = static_cast<UINT64>(length.QuadPart);
    return S_OK;
}

HRESULT CInFileStream::GetProps(UINT64* size, FILETIME* cTime, FILETIME* aTime, FILETIME* mTime, UINT32* attrib) {
    BY_HANDLE_FILE_INFORMATION info = {};
    if (!::GetFileInformationByHandle(file_.get(), &info)) return LastErrorResult();
    if (size != nullptr) *size = Join(info.nFileSizeHigh, info.nFileSizeLow);
    if (cTime != nullptr) *cTime = info.ftCreationTime;
    if (aTime != nullptr) *aTime = info.ftLastAccessTime;
    if (mTime != nullptr) *mTime = info.ftLastWriteTime;
    if (attrib != nullptr) *attrib = info.dwFileAttributes;
    return S_OK;
}

HRESULT CInFileStream::GetProps2(CStreamFileProps* props) {
    // Unlike GetProps, every field is filled, so only the struct pointer itself must be non-null.
    if (props == nullptr) return E_POINTER;
    BY_HANDLE_FILE_INFORMATION info = {};
    if (!::GetFileInformationByHandle(file_.get(), &info)) return LastErrorResult();
    props->Size = Join(info.nFileSizeHigh, info.nFileSizeLow);
    props->VolID = info.dwVolumeSerialNumber;
    // The 64-bit file index built from its two halves goes into FileID_Low;
    // BY_HANDLE_FILE_INFORMATION has no further bits, so FileID_High stays 0.
    props->FileID_Low = Join(info.nFileIndexHigh, info.nFileIndexLow);
    props->FileID_High = 0;
    props->NumLinks = info.nNumberOfLinks;
    props->Attrib = info.dwFileAttributes;
    props->CTime = info.ftCreationTime;
    props->ATime = info.ftLastAccessTime;
    props->MTime = info.ftLastWriteTime;
    return S_OK;
}

bool COutFileStream::Create(const std::wstring& path) {
    file_.reset(::CreateFileW(ExtendedLengthPath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
    return file_.valid();
}

bool COutFileStream::SetMTime(const FILETIME& time) {
    return ::SetFileTime(file_.get(), nullptr, nullptr, &time) != FALSE;
}

HRESULT COutFileStream::Close() {
    if (!file_.valid()) return S_OK;
    // release hands the handle over, so UniqueFile does not close it a second time; a later Close
    // finds no valid file and returns S_OK.
    const HANDLE file = file_.release();
    return ::CloseHandle(file) ? S_OK : LastErrorResult();
}

HRESULT COutFileStream::QueryInterface(REFIID iid, void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    // Only the output-stream interfaces are offered; IUnknown gets the IOutStream base.
    if (iid == IID_IUnknown || iid == kIID_IOutStream || iid == kIID_ISequentialOutStream) {
        *object = static_cast<IOutStream*>(this);
        AddRef();
        return S_OK;
    }
    return E_NOINTERFACE;
}

HRESULT COutFileStream::Write(const void* data, UINT32 size, UINT32* processedSize) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    UINT32 total = 0;
    BOOL ok = TRUE;
    // The data goes out in blocks of at most kMaxWriteBlock, e.g. 10 MiB as 4, 4 and 2 MiB. A
    // successful WriteFile that writes 0 bytes ends the loop with S_OK and a short processedSize;
    // a failing one returns its error with the bytes written so far.
    while (total < size) {
        const UINT32 block = size - total < kMaxWriteBlock ? size - total : kMaxWriteBlock;
        DWORD written = 0;
        ok = ::WriteFile(file_.get(), bytes + total, block, &written, nullptr);
        total += written;
        if (!ok || written == 0) break;
    }
    if (processedSize != nullptr) *processedSize = total;
    return ok ? S_OK : LastErrorResult();
}

HRESULT COutFileStream::Seek(INT64 offset, UINT32 seekOrigin, UINT64* newPosition) {
    return SeekFile(file_.get(), offset, seekOrigin, newPosition);
}

HRESULT COutFileStream::SetSize(UINT64 newSize) {
    UINT64 current = 0;
    // The current position is saved so that truncating or extending does not move where the next
    // Write lands.
    HRESULT result = SeekFile(file_.get(), 0, FILE_CURRENT, &current);
    if (FAILED(result)) return result;
    result = SeekFile(file_.get(), static_cast<INT64>(newSize), FILE_BEGIN, nullptr);
    if (FAILED(result)) return result;
    const BOOL ok = ::SetEndOfFile(file_.get());
    const HRESULT ended = ok ? S_OK : LastErrorResult();
    result = SeekFile(file_.get(), static_cast<INT64>(current), FILE_BEGIN, nullptr);
    // An error from SetEndOfFile takes precedence over a failure to restore the position.
    return FAILED(ended) ? ended : result;
}

}  // namespace orva::sevenzip
