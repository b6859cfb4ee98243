/*
 * Implements the callbacks that the 7-Zip library calls while it opens and extracts an archive.
 * For each item the library calls GetStream, then PrepareOperation, then writes to the returned
 * stream, then calls SetOperationResult. Per-item state in the members (path, attributes, time,
 * directory flag, open stream) carries from GetStream to SetOperationResult. GetStream checks and
 * renames the item path, makes folders, records top-level folders and opens the output file;
 * SetOperationResult counts damaged items, closes the file and applies its time and attributes.
 * Init must run before Extract.
 */
#include "package/sevenzip_callbacks.h"

#include <algorithm>

#include "base/installer_log.h"
#include "package/archive_entry_path.h"
#include "base/file_utils.h"

namespace orva::sevenzip {

namespace {

// Clears a PROPVARIANT when it goes out of scope.
struct PropertyValue {
    PROPVARIANT value;
    PropertyValue() { ::PropVariantInit(&value); }
    ~PropertyValue() { ::PropVariantClear(&value); }
    // Not copyable, so each variant is cleared exactly once.
    PropertyValue(const PropertyValue&) = delete;
    PropertyValue& operator=(const PropertyValue&) = delete;
};

// Returns null for codes not listed, so the caller logs the number instead.
const wchar_t* OperationResultText(INT32 result) {
    switch (result) {
        case kOperationUnsupportedMethod: return L"Unsupported Method";
        case kOperationDataError: return L"Data Error";
        case kOperationCrcError: return L"CRC Failed";
        case kOperationUnavailable: return L"Unavailable data";
        case kOperationUnexpectedEnd: return L"Unexpected end of data";
        case kOperationDataAfterEnd: return L"There are some data after the end of the payload data";
        case kOperationIsNotArchive: return L"Is not archive";
        case kOperationHeadersError: return L"Headers Error";
        default: return nullptr;
    }
}

}  // namespace

// On success the interface pointer is handed out with one added reference; any other iid leaves
// *object null.
HRESULT CArchiveOpenCallback::QueryInterface(REFIID iid, void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (iid == IID_IUnknown || iid == kIID_IArchiveOpenCallback) {
        *object = static_cast<IArchiveOpenCallback*>(this);
    } else if (iid == kIID_ICryptoGetTextPassword) {
        *object = static_cast<ICryptoGetTextPassword*>(this);
    } else {
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

// Resets the state of a run; item fields are rewritten by each GetStream.
void CArchiveExtractCallback::Init(IInArchive* archive, const std::wstring& outputFolder, bool listOnly,
                                   const std::wstring& rename) {
    archive_ = archive;
    outputFolder_ = outputFolder;
    rename_ = rename;
    topFolders_.clear();
    errorCount_ = 0;
    passwordIsDefined_ = false;
    listOnly_ = listOnly;
}

// Releases a stream still held when extraction stopped between GetStream and SetOperationResult.
CArchiveExtractCallback::~CArchiveExtractCallback() { ReleaseOutStream(); }

// A second call finds null and does nothing, so both the destructor and GetStream may call it.
void CArchiveExtractCallback::ReleaseOutStream() {
    if (outFileStream_ != nullptr) {
        outFileStream_->Release();
        outFileStream_ = nullptr;
    }
}

HRESULT CArchiveExtractCallback::QueryInterface(REFIID iid, void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    // IProgress is answered with the IArchiveExtractCallback pointer, since that interface derives
    // from IProgress.
    if (iid == IID_IUnknown || iid == kIID_IArchiveExtractCallback || iid == kIID_IProgress) {
        *object = static_cast<IArchiveExtractCallback*>(this);
    } else if (iid == kIID_ICryptoGetTextPassword) {
        *object = static_cast<ICryptoGetTextPassword*>(this);
    } else {
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

// Returning S_OK with *outStream left null tells the library to write no data for the item.
HRESULT CArchiveExtractCallback::GetStream(UINT32 index, ISequentialOutStream** outStream, INT32 askExtractMode) {
    if (outStream == nullptr) return E_POINTER;
    *outStream = nullptr;
    ReleaseOutStream();

    {
        PropertyValue path;
        HRESULT result = archive_->GetProperty(index, kpidPath, &path.value);
        if (FAILED(result)) return result;
        // An item without a path, as in a single-stream archive, is named "[Content]".
        if (path.value.vt == VT_EMPTY) {
            itemPath_ = L"[Content]";
        } else if (path.value.vt == VT_BSTR) {
            itemPath_ = path.value.bstrVal != nullptr ? path.value.bstrVal : L"";
        } else {
            return E_FAIL;
        }
    }
    // Test and skip modes need only the path: no folder or file is made for them.
    if (askExtractMode != kAskExtract) return S_OK;

    {
        PropertyValue attrib;
        HRESULT result = archive_->GetProperty(index, kpidAttrib, &attrib.value);
        if (FAILED(result)) return result;
        if (attrib.value.vt == VT_EMPTY) {
            attribDefined_ = false;
        } else if (attrib.value.vt == VT_UI4) {
            attrib_ = attrib.value.ulVal;
            attribDefined_ = true;
        } else {
            return E_FAIL;
        }
    }
    {
        PropertyValue isDir;
        HRESULT result = archive_->GetProperty(index, kpidIsDir, &isDir.value);
        if (FAILED(result)) return result;
        if (isDir.value.vt == VT_EMPTY) {
            isDir_ = false;
        } else if (isDir.value.vt == VT_BOOL) {
            isDir_ = isDir.value.boolVal != VARIANT_FALSE;
        } else {
            return E_FAIL;
        }
    }
    {
        PropertyValue mTime;
        HRESULT result = archive_->GetProperty(index, kpidMTime, &mTime.value);
        if (FAILED(result)) return result;
        if (mTime.value.vt == VT_EMPTY) {
            mTimeDefined_ = false;
        } else if (mTime.value.vt == VT_FILETIME) {
            mTime_ = mTime.value.filetime;
            mTimeDefined_ = true;
        } else {
            return E_FAIL;
        }
    }

    // Nothing of an archive that names places outside its folder is written.
    if (!IsContainedEntryPath(itemPath_)) {
        LogError(L"7zip item outside the output folder refused: %s", itemPath_.c_str());
        return E_ABORT;
    }
    if (!rename_.empty()) {
        // Backslashes only, so the top-folder test and the rename each see one kind of separator.
        std::replace(itemPath_.begin(), itemPath_.end(), L'/', L'\\');
        // The library names a folder item without a trailing "\": the top folder's own item is
        // renamed as a whole.
        const bool topFolderItself = isDir_ && itemPath_.find(L'\\') == std::wstring::npos;
        // With rename "App", the folder item "pkg-1.2" becomes "App".
        itemPath_ = topFolderItself ? rename_ : RenameTopFolder(itemPath_, rename_);
        // Checked again, since the rename text itself can carry components that leave the folder.
        if (!IsContainedEntryPath(itemPath_)) {
            LogError(L"7zip item outside the output folder refused: %s", itemPath_.c_str());
            return E_ABORT;
        }
    }

    // "App\bin\a.dll" makes the folder "App\bin"; "App\a.dll" records "App" as a top folder the
    // first time it is met, and in list-only mode the E_ABORT there stops Extract, whose result
    // ExtractWith7Zip then ignores.
    const size_t sep = itemPath_.find_last_of(L"\\/");
    if (sep != std::wstring::npos) {
        const std::wstring folder = itemPath_.substr(0, sep);
        if (!listOnly_) N_CreateFolder(outputFolder_ + folder);
        if (folder.find_first_of(L"\\/") == std::wstring::npos &&
            std::find(topFolders_.begin(), topFolders_.end(), folder) == topFolders_.end()) {
            topFolders_.push_back(folder);
            if (listOnly_) return E_ABORT;
        }
    }

    fullPath_ = outputFolder_ + itemPath_;
    if (isDir_) {
        // A folder item is made even in list-only mode, and no stream is returned for it.
        N_CreateFolder(fullPath_);
        return S_OK;
    }

    const DWORD existing = ::GetFileAttributesW(ExtendedLengthPath(fullPath_).c_str());
    // The read-only bit is cleared so DeleteFileW can remove the old file; a file that still
    // cannot be deleted, for example one in use, aborts the whole extraction.
    if (existing != INVALID_FILE_ATTRIBUTES) {
        ::SetFileAttributesW(ExtendedLengthPath(fullPath_).c_str(), existing & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
        if (!::DeleteFileW(ExtendedLengthPath(fullPath_).c_str())) {
            LogError(L"7zip can not delete output file: %s", fullPath_.c_str());
            return E_ABORT;
        }
    }
    // The count starts at zero; this reference is the local one, and releasing it when Create
    // fails destroys the stream.
    auto* stream = new COutFileStream();
    stream->AddRef();
    if (!stream->Create(fullPath_)) {
        stream->Release();
        LogError(L"7zip can not open output file: %s", fullPath_.c_str());
        return E_ABORT;
    }
    outFileStream_ = stream;
    // A second reference goes to the library through outStream, while the first stays in
    // outFileStream_ until the item ends.
    stream->AddRef();
    *outStream = stream;
    return S_OK;
}

HRESULT CArchiveExtractCallback::PrepareOperation(INT32 askExtractMode) {
    // Remembered so that SetOperationResult applies attributes only to items that were actually
    // extracted.
    extractMode_ = askExtractMode == kAskExtract;
    return S_OK;
}

HRESULT CArchiveExtractCallback::SetOperationResult(INT32 operationResult) {
    // A damaged item is counted and logged but S_OK is still returned, so extraction continues;
    // ExtractWith7Zip turns any count above zero into failure.
    if (operationResult != kOperationOk) {
        ++errorCount_;
        if (const wchar_t* text = OperationResultText(operationResult)) {
            LogError(L"7zip Error : %s", text);
        } else {
            LogError(L"7zip Error #: %d", operationResult);
        }
    }
    if (outFileStream_ != nullptr) {
        // The time is set before Close, while the stream still holds the file.
        if (mTimeDefined_) outFileStream_->SetMTime(mTime_);
        const HRESULT closed = outFileStream_->Close();
        // A failed close stops the extraction with that HRESULT; the stream is released by the
        // next GetStream or by the destructor.
        if (FAILED(closed)) return closed;
        ReleaseOutStream();
    }
    if (extractMode_ && attribDefined_) {
        UINT32 attrib = attrib_;
        // When any of the top four bits is set, only the low 14 bits are kept, e.g. 0x81A40020
        // becomes 0x0020.
        if (attrib & 0xF0000000) attrib &= 0x3FFF;
        ::SetFileAttributesW(ExtendedLengthPath(fullPath_).c_str(), attrib);
    }
    return S_OK;
}

}  // namespace orva::sevenzip
