#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <functional>
#include <memory>

class ZipPart;

// Reads named parts of a zip file (libminizip's unzip API) within a bound: a part's
// uncompressed size is checked against the bound before it is inflated, and a part is
// inflated as it is read, never held whole.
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
    // Opens the part for reading into *part; maxBytes bounds its uncompressed size. One
    // part at a time, read before the archive is closed.
    Result openPart(const QString& name, qint64 maxBytes, std::unique_ptr<ZipPart>* part) const;

private:
    void* handle_ = nullptr;
};

// One part of an archive, inflated as it is read: no more than the size the archive
// declares, and its CRC checked once it has been read to its end.
class ZipPart : public QIODevice {
public:
    ~ZipPart() override;
    bool isSequential() const override { return true; }

    // Sees every inflated piece before it is handed on; false refuses the rest of the part.
    std::function<bool(const char*, qint64)> inspect;
    bool refused() const { return refused_; }
    // The part is shorter than declared, cannot be inflated or fails its CRC.
    bool damaged() const { return damaged_; }
    qint64 declaredSize() const { return size_; }
    // Reads what is left, without keeping it, so the CRC is checked; false when the part
    // is damaged or was refused.
    bool readToEnd();

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    friend class ZipArchive;
    ZipPart(void* handle, qint64 size);
    void finish();

    void* handle_;
    qint64 size_;
    qint64 done_ = 0;
    bool inflating_ = true;
    bool damaged_ = false;
    bool refused_ = false;
};
