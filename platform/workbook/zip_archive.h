#pragma once

#include <QByteArray>
#include <QString>

// Reads named parts of a zip file (libminizip's unzip API) within a memory bound: a
// part's uncompressed size is checked against the bound before it is inflated, and no
// more than the size the archive declares is ever kept.
class ZipArchive {
public:
    ZipArchive() = default;
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    // False when the file cannot be opened as a zip archive (missing, truncated, not a zip).
    bool open(const QString& path);
    bool isOpen() const { return handle_ != nullptr; }
    bool contains(const QString& name) const;

    enum class Result { Ok, Missing, TooLarge, Damaged };
    // Reads the part into *data; maxBytes bounds its uncompressed size.
    Result read(const QString& name, qint64 maxBytes, QByteArray* data) const;

private:
    void* handle_ = nullptr;
};
