// Callbacks handed to the 7-Zip library: opening an archive, and extracting its items into an
// output folder while the top-level folders are collected.
#pragma once

#include <string>
#include <vector>

#include "package/sevenzip_interfaces.h"
#include "package/sevenzip_streams.h"

namespace orva::sevenzip {

class CArchiveOpenCallback final : public IArchiveOpenCallback, public ICryptoGetTextPassword, public CMyUnknownImp {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return AddRefImp(); }
    ULONG STDMETHODCALLTYPE Release() override { return ReleaseImp(); }

    HRESULT STDMETHODCALLTYPE SetTotal(const UINT64*, const UINT64*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetCompleted(const UINT64*, const UINT64*) override { return S_OK; }
    // No password is ever defined: encrypted archives fail.
    HRESULT STDMETHODCALLTYPE CryptoGetTextPassword(BSTR*) override { return E_ABORT; }
};

class CArchiveExtractCallback final : public IArchiveExtractCallback,
                                      public ICryptoGetTextPassword,
                                      public CMyUnknownImp {
public:
    // The output folder must end with "\". In list-only mode the extraction stops (E_ABORT) at the
    // first item inside a top-level folder; folders and top-level files met before it are made.
    // rename, when not empty, replaces the name of the top folder of every item, as the zip
    // reader's top-folder rename does.
    void Init(IInArchive* archive, const std::wstring& outputFolder, bool listOnly,
              const std::wstring& rename = std::wstring());

    const std::vector<std::wstring>& topFolders() const { return topFolders_; }
    // Items whose data the library reported as damaged, unsupported or missing.
    int errorCount() const { return errorCount_; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return AddRefImp(); }
    ULONG STDMETHODCALLTYPE Release() override { return ReleaseImp(); }

    HRESULT STDMETHODCALLTYPE SetTotal(UINT64) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetCompleted(const UINT64*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetStream(UINT32 index, ISequentialOutStream** outStream, INT32 askExtractMode) override;
    HRESULT STDMETHODCALLTYPE PrepareOperation(INT32 askExtractMode) override;
    HRESULT STDMETHODCALLTYPE SetOperationResult(INT32 operationResult) override;
    HRESULT STDMETHODCALLTYPE CryptoGetTextPassword(BSTR*) override { return E_ABORT; }

private:
    ~CArchiveExtractCallback() override;
    void ReleaseOutStream();

    IInArchive* archive_ = nullptr;  // borrowed for the duration of Extract
    std::wstring outputFolder_;
    std::wstring rename_;
    std::wstring itemPath_;
    std::wstring fullPath_;
    std::vector<std::wstring> topFolders_;
    COutFileStream* outFileStream_ = nullptr;  // holds one reference while an item is written
    UINT32 attrib_ = 0;
    bool attribDefined_ = false;
    bool isDir_ = false;
    FILETIME mTime_ = {};
    bool mTimeDefined_ = false;
    bool extractMode_ = false;
    int errorCount_ = 0;
    bool passwordIsDefined_ = false;
    std::wstring password_;
    bool listOnly_ = false;
};

}  // namespace orva::sevenzip
