/*
 * Wraps a minizip handle and streams one entry at a time out of it. openPart() finds the entry,
 * checks its declared size and hands out a ZipPart, which borrows the archive's handle and
 * inflates on each read. A part ends at its last byte, at damage or when inspect refuses it; its
 * flags then tell which. The handle holds one open entry, so a part must be gone before the
 * archive closes.
 */
#include "platform/workbook/zip_archive.h"

#include <QFile>
#include <algorithm>
#include <minizip/unzip.h>

ZipArchive::~ZipArchive() {
    if (handle_)
        unzClose(static_cast<unzFile>(handle_));
}

bool ZipArchive::open(const QString& path) {
    if (handle_) {
        unzClose(static_cast<unzFile>(handle_));
        handle_ = nullptr;
    }
    const QByteArray name = QFile::encodeName(path);
    handle_ = unzOpen64(name.constData());
    return handle_ != nullptr;
}

bool ZipArchive::contains(const QString& name) const {
    return handle_ && unzLocateFile(static_cast<unzFile>(handle_), name.toUtf8().constData(), 1) == UNZ_OK;
}

ZipArchive::Result ZipArchive::openPart(const QString& name, qint64 maxBytes, std::unique_ptr<ZipPart>* part) const {
    // The earlier part goes first: its destructor closes the handle's open entry, which after
    // unzOpenCurrentFile below would be the new one.
    part->reset();
    if (!handle_)
        return Result::Missing;
    const unzFile zip = static_cast<unzFile>(handle_);
    // Part names are case-sensitive in the package, but some writers differ in case.
    if (unzLocateFile(zip, name.toUtf8().constData(), 1) != UNZ_OK &&
        unzLocateFile(zip, name.toUtf8().constData(), 2) != UNZ_OK)
        return Result::Missing;
    // The successful lookup made this entry the handle's current one, which the info and open
    // calls work on.
    unz_file_info64 info;
    if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return Result::Damaged;
    if (info.uncompressed_size > quint64(maxBytes))
        return Result::TooLarge;
    if (unzOpenCurrentFile(zip) != UNZ_OK)
        return Result::Damaged;
    part->reset(new ZipPart(handle_, qint64(info.uncompressed_size)));
    (*part)->open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    return Result::Ok;
}

ZipPart::ZipPart(void* handle, qint64 size) : handle_(handle), size_(size) {}

ZipPart::~ZipPart() {
    if (inflating_)
        unzCloseCurrentFile(static_cast<unzFile>(handle_));
}

// Clearing inflating_ first keeps the destructor from closing the entry again. A part that ends
// early, say 80 bytes of 100 declared, counts as damaged.
void ZipPart::finish() {
    if (!inflating_)
        return;
    inflating_ = false;
    // Closing checks the CRC once the whole part has been read.
    if (unzCloseCurrentFile(static_cast<unzFile>(handle_)) != UNZ_OK || done_ != size_)
        damaged_ = true;
}

qint64 ZipPart::readData(char* data, qint64 maxSize) {
    if (damaged_ || refused_)
        return -1;
    if (!inflating_)
        return 0;
    // One call inflates at most 1 MiB, so the length fits the unsigned argument and the count fits
    // an int.
    const int got =
        unzReadCurrentFile(static_cast<unzFile>(handle_), data, unsigned(std::min<qint64>(maxSize, 1 << 20)));
    if (got <= 0) {
        if (got < 0)
            damaged_ = true;
        finish();
        return damaged_ ? -1 : 0;
    }
    done_ += got;
    // Data beyond the declared size means the declaration lied: refuse the part.
    if (done_ > size_) {
        damaged_ = true;
        finish();
        return -1;
    }
    // The entry stays open after a refusal; the destructor closes it.
    if (inspect && !inspect(data, got)) {
        refused_ = true;
        return -1;
    }
    return got;
}

// Zero and -1 both end the loop, so the flags give the answer.
bool ZipPart::readToEnd() {
    char rest[16384];
    while (read(rest, sizeof rest) > 0) {
    }
    return !damaged_ && !refused_;
}
